#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class BaseButton;
class ClockAnimation;
class PickerWheel;

// A panel that slides up from the bottom of a screen with a picker wheel under a bar with "取消" and
// "确认" (the screen's PICKVIEW_CANCEL and PICKVIEW_OK; Escape on the screen cancels, Enter on the wheel
// confirms). What the wheel's turns do and
// what the buttons confirm is the screen's: the lecture screen changes lecture as the wheel turns,
// the self-study rooms take the period on "确认". The screen names the wheel for screen readers.
class PickerPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 44;
    static constexpr int kSlideMs = 300;
    static constexpr int kWheelTag = 10009;

    PickerPanel(int width, const QString &screenClass, QWidget *parent = nullptr);

    PickerWheel *pickView() const { return m_pickView; }
    BaseButton *cancelButton() const { return m_cancel; }
    BaseButton *okButton() const { return m_ok; }

    // Slides to y over the panel's time, then calls done.
    void slideTo(int y, std::function<void()> done = {});
    bool isSliding() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PickerWheel *m_pickView;
    BaseButton *m_cancel;
    BaseButton *m_ok;
    QPointer<ClockAnimation> m_slide;
};
