#pragma once

#include "core/FaceText.h"

#include <QRectF>
#include <QSize>
#include <QStringList>
#include <QWidget>

class QPainter;

// A chat line's text: characters in black with faces as pictures in line, broken at a maximum
// width and at each line break of the text, 18 points a line. The view sizes itself to the text; the chat bubble is built around it.
class MojiView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFontSize = 14;
    static constexpr int kFaceSize = 18;
    static constexpr int kLinePitch = 18;

    // One laid-out item: a face (a picture, or an empty space for a token the table lacks) or one
    // character at its measured size.
    struct Placement
    {
        QRectF rect;
        QString text;    // the character; empty for a face
        QString image;   // the face picture; empty for a character and for an unknown token
    };

    // A text laid out without a view: what a list that paints its rows keeps per row.
    struct Layout
    {
        QList<Placement> placements;
        QSize size;   // as the view would take it
    };

    explicit MojiView(QWidget *parent = nullptr);

    // The layout setContent() makes, measured with the caller's widths so that a list laying out many
    // texts measures each character once.
    static Layout layout(const QString &text, double maxWidth, FaceText::Widths &widths);
    static Layout layout(const QString &text, double maxWidth);
    // Draws a layout with its top-left corner at origin; with a visible rect (in the painter's
    // coordinates), only the lines that meet it: a long text costs what shows of it, not all of it.
    static void paint(QPainter &painter, const QList<Placement> &placements, const QPointF &origin,
                      const QRectF &visible = QRectF());

    // Lays out the text, replacing what the view showed, and sets the view's geometry to
    // (0, 0, the width the text needs, 18 a line). A text that breaks is maxWidth wide, and no
    // character reaches past it.
    void setContent(const QString &text, double maxWidth);
    void clear();
    QString content() const { return m_content; }
    const QList<Placement> &placements() const { return m_placements; }

    // The pieces of a chat text: plain runs and bracketed face candidates, joined they give the text.
    // A piece runs from a "[" to the first "]" after it; a "[" without a "]" after it stays in a plain
    // piece. The face table is not consulted.
    static QStringList splitContent(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_content;
    QList<Placement> m_placements;
};
