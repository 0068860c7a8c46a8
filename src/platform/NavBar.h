#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;
class Screen;

// The navigation bar of a screen stack: 44 points of bar under the 20-point status strip, showing the
// top screen's title and picture buttons. The title colour and the background picture are class-wide.
// Its buttons send LEFT_TOUCHED and RIGHT_TOUCHED (class "NavBar") to the screen it shows.
class NavBar : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("NavBar");
    static inline const QString LEFT_TOUCHED = QStringLiteral("LEFT_TOUCHED");
    static inline const QString RIGHT_TOUCHED = QStringLiteral("RIGHT_TOUCHED");
    static constexpr int kStatusHeight = 20;
    static constexpr int kBarHeight = 44;
    static constexpr int kHeight = kStatusHeight + kBarHeight;

    explicit NavBar(QWidget *parent = nullptr);

    static void setTitleColor(const QColor &color);
    static QColor titleColor();
    // The picture is stretched across the bar, keeping leftCap columns and topCap rows unstretched.
    static void setBackgroundImage(const QString &imageName, int leftCap, int topCap);

    void showScreen(Screen *screen);
    Screen *screen() const { return m_screen; }

    QString titleText() const;
    QToolButton *leftButton() const { return m_left; }
    QToolButton *rightButton() const { return m_right; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void send(const QString &name);
    void layoutContents();

    QPointer<Screen> m_screen;
    QLabel *m_title;
    QToolButton *m_left;
    QToolButton *m_right;
    QMetaObject::Connection m_itemsConnection;
};
