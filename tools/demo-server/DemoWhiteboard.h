#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

// The teacher's drawing actions, each the INFO of a resource push, on the teacher's 1024 x 630 board.
// Strokes are placed by where they are to land on the page the student sees, given in points of the
// courseware's A4 landscape page and carried over by proportion to a page of another shape.
class DemoWhiteboard
{
public:
    enum Action { Undo = 1, Redo = 2, Clear = 3, Picture = 4, Line = 5 };
    enum Colour { Orange = 0, Magenta = 1, Blue = 2, Black = 3, Green = 4, Red = 5 };

    struct Step
    {
        QString what;   // for the console
        QJsonObject info;
    };

    // pageSize: the shown document's page, in PDF points.
    explicit DemoWhiteboard(QSizeF pageSize) : m_page(pageSize) {}

    static QJsonObject plain(Action action);   // undo, redo or clear
    static QJsonObject notePicture();
    // A wavy underline under text row n (0 to 3, the content pages' bullets), with the pen's width.
    QJsonObject underline(int row, int colour) const;
    // An eraser stroke straight along the underline of the first row.
    QJsonObject eraseFirstRow() const;
    // A line in each colour spread over the page, the note picture, an eraser stroke through some of
    // them, its undo and redo, and a clear: what a teacher does in the first minutes on a page.
    QList<Step> script() const;

private:
    QJsonObject stroke(const QList<QPointF> &onPage, int colour, bool eraser) const;
    QPointF onBoard(QPointF onPage) const;

    QSizeF m_page;
};
