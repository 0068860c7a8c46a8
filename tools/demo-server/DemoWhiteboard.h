#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The teacher's drawing actions, each the INFO of a resource push, on the teacher's 1024 x 630 board.
// Strokes are placed by where they are to land on the page the student sees: given in points of the
// shown document's page, by its text rows, and carried to the board as the phone shows that page.
class DemoWhiteboard
{
public:
    enum Action { Undo = 1, Redo = 2, Clear = 3, Picture = 4, Line = 5 };
    enum Colour { Orange = 0, Magenta = 1, Blue = 2, Black = 3, Green = 4, Red = 5 };

    // Where a document's text rows lie on its pages, in PDF points: the drawings underline and mark them.
    struct Layout
    {
        QSizeF page;
        double textLeft;        // where the rows' text begins and, about, ends
        double textRight;
        double firstBaseline;
        double rowSpacing;
        double underlineDrop;   // an underline's distance below its row's baseline
    };

    struct Step
    {
        QString what;   // for the console
        QJsonObject info;
    };

    explicit DemoWhiteboard(const Layout &layout) : m_layout(layout) {}

    static QJsonObject plain(Action action);   // undo, redo or clear
    // A 160 x 120 note at 60,80 of the phone's drawing area (pictures are placed in the phone's points).
    static QJsonObject notePicture();
    // A wavy underline under text row n (from 0), with the pen's width.
    QJsonObject underline(int row, int colour) const;
    // An eraser stroke straight along the underline of the first row.
    QJsonObject eraseFirstRow() const;
    // A line in each colour spread over the page, the note picture at the page's lower right, an
    // eraser stroke through some of them, its undo and redo, and a clear: what a teacher does in the
    // first minutes on a page.
    QList<Step> script() const;

    // Where the phone shows the page: fitted into its document area and centred there, in the points
    // of the drawing area (which starts at the document area's top).
    QRectF pageOnPhone() const;

private:
    QJsonObject stroke(const QList<QPointF> &onPage, int colour, bool eraser) const;
    QPointF onBoard(QPointF onPage) const;
    double baseline(double row) const { return m_layout.firstBaseline + m_layout.rowSpacing * row; }
    double across(double fraction) const;

    Layout m_layout;
};
