#pragma once

#include <QWidget>

// The one window: the phone's screen, 320 x 568 points. Its background is red, seen only where
// nothing covers it. Returning from minimised makes the application active again; minimising makes
// it resign; a change of focus to another window does neither.
class AppWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AppWindow(QWidget *parent = nullptr);

    // The window's single content (the splash, then the root stack), filling it.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

signals:
    void becameActive();
    void resignedActive();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content = nullptr;
    bool m_minimized = false;
};
