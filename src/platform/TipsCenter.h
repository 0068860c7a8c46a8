#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class Timer;
class TipLayer;

// Short tips over the application window, one at a time: a new tip replaces the one showing.
// Message, success and failure tips go away by themselves after about a second and let touches
// through; a loading tip stays until dismissTips() and meanwhile covers the whole window, taking its
// mouse and keyboard input, so the user cannot act twice while a request runs.
class TipsCenter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kShortTipMs = 1000;

    static TipsCenter &instance();

    void presentMessageTips(const QString &text);
    void presentSuccessTips(const QString &text);
    void presentFailureTips(const QString &text);
    void presentLoadingTips(const QString &text);
    void dismissTips();

    QString currentText() const { return m_showing ? m_text : QString(); }
    bool isShowing() const { return m_showing; }
    bool isLoading() const { return m_showing && m_loading; }

    // The window tips attach to; by default the application's main window.
    void setWindow(QWidget *window);
    QWidget *window() const;

signals:
    void tipsChanged();

private:
    enum class Kind { Message, Success, Failure, Loading };
    TipsCenter();
    void present(Kind kind, const QString &text);

    Timer *m_timer;
    QPointer<TipLayer> m_layer;
    QString m_text;
    bool m_showing = false;
    bool m_loading = false;
};
