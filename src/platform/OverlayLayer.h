#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class FocusTrap;

// A layer over a whole application window, for alerts, action sheets and tips. It follows the
// window's size and sits above the window's other children. A blocking layer takes every mouse and
// key event meant for the widgets beneath it and holds the keyboard (see FocusTrap) while it shows,
// and its coming and going hold the window's next activation (see InputHold); a passing layer lets
// the mouse through and never takes focus.
class OverlayLayer : public QWidget
{
    Q_OBJECT
public:
    OverlayLayer(QWidget *window, bool blocking);
    ~OverlayLayer() override;

    // The window that overlays cover when the caller names none: the one set, else the active
    // window, else the first visible top-level window.
    static QWidget *applicationWindow();
    static void setApplicationWindow(QWidget *window);
    // The window of `widget`, or the application window for nullptr.
    static QWidget *windowFor(QWidget *widget);

    // The layer of type T presented last and not yet dismissed, or nullptr.
    template <class T>
    static T *topmost()
    {
        const QList<OverlayLayer *> layers = presentedLayers();
        for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
            if (auto *layer = qobject_cast<T *>(*it))
                return layer;
        }
        return nullptr;
    }

    bool isBlocking() const { return m_blocking; }
    void setDimColor(const QColor &color);
    // Shows the layer on top; a blocking layer takes the focus, giving it to `focus` if set.
    void present(QWidget *focus = nullptr);
    // Hides the layer, hands the focus back to where it was and deletes the layer later.
    void dismiss();
    bool isDismissed() const { return m_dismissed; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // Called for a press on the layer itself, outside any of its children.
    virtual void backgroundPressed() {}

private:
    static QList<OverlayLayer *> presentedLayers();

    bool m_blocking;
    bool m_dismissed = false;
    QColor m_dimColor = Qt::transparent;
    FocusTrap *m_trap = nullptr;
};
