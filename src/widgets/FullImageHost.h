#pragma once

#include "platform/Record.h"

class QWidget;
class RemoteImageView;

// A screen that lists note rows with pictures: a tapped thumbnail asks it to open the photo browser.
// Rows reach their screen through this, so a row never includes the screens it serves.
class FullImageHost
{
public:
    virtual ~FullImageHost() = default;
    // The note's pictures, the tapped view and its index.
    virtual void showFullImage(const RecordList &pics, RemoteImageView *imgV, int index) = 0;

    // What a host does for it: the photo browser over the full pictures (no thumbnail suffix), from the
    // tapped one, which alone zooms out of its view.
    static void openPhotoBrowser(QWidget *host, const RecordList &pics, RemoteImageView *imgV, int index);
};
