#pragma once

#include <QPointer>
#include <QWidget>

class ClockAnimation;
class QGraphicsOpacityEffect;
class QLabel;

// The one-line banner that announces new messages over the window's status strip: black, white text
// on the right. It grows from the left edge to its full width before the text shows, and fades out.
class MessageStatusBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 20;
    static constexpr int kGrowMs = 500;
    static constexpr int kFadeMs = 500;

    // The banner of the application window, made hidden on first use; nullptr while there is no
    // window to cover.
    static MessageStatusBar *sharedInstance();
    // The banner if one has been made, else nullptr.
    static MessageStatusBar *existing();

    void showStatusMessage(const QString &text);
    // Fades the banner out and hides it; on a banner that is not shown it changes nothing visible.
    void hide();

    QLabel *messageLabel() const { return m_messageLabel; }
    qreal opacity() const;

private:
    explicit MessageStatusBar(QWidget *window);

    QLabel *m_messageLabel;
    QGraphicsOpacityEffect *m_opacity;
    QPointer<ClockAnimation> m_grow;
    QPointer<ClockAnimation> m_fade;
};
