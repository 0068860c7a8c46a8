#pragma once

#include "platform/SignalTarget.h"

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include <array>

// A phone-style button. Each state (normal, highlighted = pressed, selected, disabled) may have its own
// foreground picture, background picture, title and title colour; a state without one shows the
// normal state's. The background is stretched over the button, the picture and title are centred
// side by side (or aligned by the content alignment).
//
// It sends a UI signal up to its screen for each touch event it was given one for; the signal names
// the button as its source, so a handler can read its tag.
class SignalButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum class State { Normal, Highlighted, Selected, Disabled };
    enum class Touch {
        Down,      // pressed
        UpInside,  // released over the button: a click, also by keyboard
        UpOutside, // released after leaving the button: nothing was clicked
    };

    explicit SignalButton(QWidget *parent = nullptr);

    void setSignal(const QString &declaringClass, const QString &name, const QVariant &object = {},
                   Touch touch = Touch::UpInside);
    void clearSignal(Touch touch = Touch::UpInside);
    SignalTarget signalFor(Touch touch) const { return m_signals[index(touch)]; }
    // Replaces the object carried by every signal of the button (a cell reuses its buttons).
    void setSignalObject(const QVariant &object);

    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }

    // Pictures by ImageStore name or as pixmaps; an empty name or null pixmap removes the state's.
    void setImage(const QString &name, State state = State::Normal);
    void setImage(const QPixmap &pixmap, State state = State::Normal);
    void setBackgroundImage(const QString &name, State state = State::Normal);
    void setBackgroundImage(const QPixmap &pixmap, State state = State::Normal);
    // Stretches the background like a stretchable picture: leftCap columns and topCap rows keep their
    // size, the one column and row after them stretch, and the rest keeps its size too.
    void setBackgroundCaps(int leftCap, int topCap);

    // The normal title is the button's text(), which is also what screen readers announce.
    void setTitle(const QString &title, State state = State::Normal);
    QString title(State state = State::Normal) const;
    void setTitleColor(const QColor &color, State state = State::Normal);
    QColor titleColor(State state = State::Normal) const;
    void setTitleFont(const QFont &font) { setFont(font); }

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setContentAlignment(Qt::Alignment alignment);
    Qt::Alignment contentAlignment() const { return m_alignment; }

    // The look of the button's own layer.
    void setBackgroundColor(const QColor &color);
    void setCornerRadius(qreal radius);
    void setBorder(qreal width, const QColor &color);
    // The keyboard's frame, green by default; a button on a green bar needs one that stands out there.
    void setFocusFrameColor(const QColor &color);

    State currentState() const;
    QString currentTitle() const;
    QColor currentTitleColor() const;
    QPixmap currentImage() const;
    QPixmap currentBackgroundImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Picture
    {
        QString name;
        QPixmap pixmap;
        bool isSet() const { return !name.isEmpty() || !pixmap.isNull(); }
    };
    using Pictures = std::array<Picture, 4>;

    static constexpr std::size_t index(State state) { return std::size_t(state); }
    static constexpr std::size_t index(Touch touch) { return std::size_t(touch); }
    // The states that override the normal look, strongest first.
    static constexpr State kSpecialStates[] = {State::Disabled, State::Highlighted, State::Selected};
    bool isIn(State state) const;
    State stateFor(const Pictures &pictures) const;
    void setPicture(Pictures &pictures, State state, const Picture &picture);
    QPixmap render(const Picture &picture, const QSize &size) const;
    bool pressedWithoutOwnLook() const;
    void send(Touch touch);

    Pictures m_images;
    Pictures m_backgrounds;
    std::array<QString, 4> m_titles;   // the normal one lives in text()
    std::array<QColor, 4> m_titleColors;
    std::array<SignalTarget, 3> m_signals;
    int m_leftCap = 0;
    int m_topCap = 0;
    int m_tag = 0;
    bool m_selected = false;
    bool m_tracking = false;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QColor m_backgroundColor;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    QColor m_borderColor;
    QColor m_focusFrameColor;   // invalid: the keyboard's own green
};
