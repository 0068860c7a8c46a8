#pragma once

#include "platform/Record.h"

#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>

class QWidget;
class RemoteImageView;

// What every note row has in common, whichever screen lists the notes: the measured text, the grid
// of up to nine picture thumbnails. (Whether a note is one's own is Session::isSignedInUser.) The height
// rules and the rows draw through the same functions, so a row is always as tall as what it draws.
namespace NoteRowParts {

inline constexpr double kPictureSize = 50;
inline constexpr double kPicturePitch = 55;
inline constexpr int kMaxPictures = 9;
inline constexpr int kPicturesPerRow = 3;

// The height a text needs in the system font of the given size, word-wrapped at the width (an empty
// text measures as one line).
double textHeight(const QString &text, int points, double width);

// The pictures drawn (at most nine), three to a row from (left, top), 55 apart.
QList<QRectF> pictureRects(int count, double left, double top);
// The number of picture rows for that many pictures.
int pictureRows(int count);

// The thumbnail of a note picture, as the rows show it.
QString thumbnailUrl(const QString &url);

// A measured rectangle as the widget geometry that shows all of it.
QRect pixelRect(const QRectF &rect);

} // namespace NoteRowParts

// The nine picture views of a note row. Each is tapped through a clear button over it, so the keyboard
// and readers reach it; the tap sends the given UI signal with the picture's index.
class NotePictures
{
public:
    NotePictures(QWidget *row, const QString &signalClass, const QString &signalName);

    // Shows the note's first pictures at the places given, thumbnails with "default_img" while they
    // load; the other views hide.
    void show(const RecordList &pics, const QList<QRectF> &places);

    const QList<RemoteImageView *> &views() const { return m_views; }
    RemoteImageView *view(int index) const
    {
        return index >= 0 && index < m_views.size() ? m_views.at(index) : nullptr;
    }

private:
    QList<RemoteImageView *> m_views;
};
