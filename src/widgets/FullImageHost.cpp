/*
 * Opens the photo browser over a host: each record's url field becomes one photo, and only the
 * photo at the tapped index gets the thumbnail view to zoom from.
 */
#include "widgets/FullImageHost.h"

#include "widgets/LumoPhoto.h"
#include "widgets/LumoPhotoBrowser.h"

void FullImageHost::openPhotoBrowser(QWidget *host, const RecordList &pics, RemoteImageView *imgV, int index)
{
    QList<LumoPhoto> photos;
    for (int i = 0; i < pics.size(); ++i) {
        LumoPhoto photo;
        photo.setUrl(pics.at(i).text(QStringLiteral("url")));
        if (i == index)
            photo.setSrcImageView(imgV);
        photos.append(photo);
    }
    auto *browser = new LumoPhotoBrowser(host);
    browser->setCurrentPhotoIndex(index);
    browser->setPhotos(photos);
    browser->show();
}
