#pragma once

#include "platform/SignalTarget.h"

#include <QAbstractButton>
#include <QPointer>

class ClockAnimation;

// An on/off switch, green when on. Only the user's toggles send its UI signal (by default
// "signal.SignalSwitch.VALUE_CHANGED"); setChecked() from code changes the look and sends nothing.
class SignalSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("SignalSwitch");
    static inline const QString VALUE_CHANGED = QStringLiteral("VALUE_CHANGED");
    static constexpr QSize kSize{51, 31};

    explicit SignalSwitch(QWidget *parent = nullptr);

    void setSignal(const QString &declaringClass, const QString &name, const QVariant &object = {});
    SignalTarget signalTarget() const { return m_signal; }
    void setOnTintColor(const QColor &color);

    QSize sizeHint() const override { return kSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void moveKnob(bool animated);

    SignalTarget m_signal{kClass, VALUE_CHANGED, {}};
    QColor m_onColor{117, 213, 73};
    qreal m_knob = 0;   // 0 = off position, 1 = on position
    QPointer<ClockAnimation> m_animation;
};
