#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

// The teacher's drawing over the courseware page: lines and pictures in drawing order, replayed as the
// teacher's side sends them. It takes no touches: the student only watches.
//
// The items are drawn into a transparent layer that is painted over whatever lies under the view, so
// an eraser line (colour index 6) wipes the lines and pictures drawn before it and shows the page
// beneath. The layer is rebuilt only when the items change, not on every paint.
class PaintView : public QWidget
{
    Q_OBJECT
public:
    // A line (its points, in this view's coordinates) or a picture placed in its frame.
    struct Item
    {
        QList<QPointF> points;
        QImage image;
        QRectF frame;

        bool isPicture() const { return !image.isNull(); }
    };
    // A line's colour index or width; none for a picture.
    using Entry = std::optional<int>;

    explicit PaintView(QWidget *parent = nullptr);
    ~PaintView() override;

    // Clears the drawing; the redo stack stays. With no items nothing happens.
    void myalllineclear();
    // Undo: the last item goes onto the redo stack.
    void myLineFinallyRemove();
    // Redo: the last undone item comes back.
    void recoveryFinallyLine();
    void addImage(const QImage &image, const QRectF &frame);
    // A line is built in steps: its colour and width first, then a start (which empties the redo
    // stack), its points, and the commit that makes it an item.
    void Introductionpoint4(int colorIndex);
    void Introductionpoint5(int width);
    void Introductionpoint1();
    void Introductionpoint3(const QPointF &point);
    void Introductionpoint2();

    const QList<Item> &myallline() const { return m_myallline; }
    const QList<Entry> &myallColor() const { return m_myallColor; }
    const QList<Entry> &myallwidth() const { return m_myallwidth; }
    const QList<QPointF> &myallpoint() const { return m_myallpoint; }
    const QList<Item> &allDeleteLine() const { return m_allDeleteLine; }
    const QList<Entry> &allDeleteColor() const { return m_allDeleteColor; }
    const QList<Entry> &allDeleteWidth() const { return m_allDeleteWidth; }

    // The pen of each line item, in item order (pictures have none): a colour index outside 0 to 6
    // takes the colour of the last line before it that had one in range, else black. The eraser's
    // colour is clear, so a line after it with an index out of range leaves no mark.
    static QColor penColor(int colorIndex, const QColor &previous);

    // Draws the items into a transparent premultiplied image of the view's size at ratio, as the view
    // paints them; the benchmark and the tests read it.
    QImage renderLayer(qreal devicePixelRatio) const;
    // How often the layer was drawn afresh. Items added at the end are drawn onto the layer as it is;
    // only a removal, or a new size or ratio, draws it all again.
    int layerBuilds() const { return m_layerBuilds; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Asks for a redraw; removed means the layer must be drawn afresh.
    void changed(bool removed = false);
    QSize layerPixels(qreal devicePixelRatio) const;
    QImage freshLayer(qreal devicePixelRatio, QColor &pen) const;
    // Draws the items from index from on into layer and returns the pen the next line takes when its
    // index is out of range.
    QColor drawItems(QImage &layer, qsizetype from, QColor previous) const;

    QList<Item> m_myallline;
    QList<Entry> m_myallColor;
    QList<Entry> m_myallwidth;
    QList<QPointF> m_myallpoint;
    QList<Item> m_allDeleteLine;
    QList<Entry> m_allDeleteColor;
    QList<Entry> m_allDeleteWidth;
    int m_pendingColor = 0;
    int m_pendingWidth = 0;

    QImage m_layer;          // the items drawn, valid while m_layerDirty is false
    bool m_layerDirty = true;
    qsizetype m_layerItems = 0; // how many of the items are in the layer
    QColor m_layerPen;       // the pen an out-of-range index takes after those items
    int m_layerBuilds = 0;
    QImage m_undoLayer;      // the layer before its last item, while that item is the last drawn
    qsizetype m_undoItems = 0;
    QColor m_undoPen;
};
