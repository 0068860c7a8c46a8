#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The application's own pictures, compiled in under ":/images". They are drawn as SVG, so a picture is
// rendered for the screen's pixel ratio on demand instead of being scaled from one bitmap; a PNG with
// the same name is the fallback for pictures that are not drawings.
//
// A name is the bare picture name ("navi_back"); a trailing ".png" or ".svg" is accepted too, since
// some tables name pictures with their old file extension.
class ImageStore
{
public:
    // `size` is in points; an empty size means the picture's natural size. The pixmap carries the
    // application's device pixel ratio. An unknown name gives a null pixmap.
    static QPixmap pixmap(const QString &name, const QSize &size = QSize());
    // The same for a picture shown once (the launch screen): not kept in the cache, so its memory goes
    // with the last widget that shows it.
    static QPixmap pixmapOnce(const QString &name, const QSize &size = QSize());
    static QSize naturalSize(const QString &name);    // invalid for an unknown name
    static QIcon icon(const QString &name);           // null for an unknown name
    static bool exists(const QString &name);

    // Registers the compiled-in pictures. The functions above do it themselves; only code that opens
    // ":/images/..." paths directly needs to call it first.
    static void registerResources();

private:
    static QPixmap make(const QString &name, const QSize &size, bool cached);
};
