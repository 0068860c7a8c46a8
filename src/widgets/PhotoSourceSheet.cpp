/*
 * Shows a choice sheet whose two rows report the user's pick as the owner's camera or library
 * signal, named under ownerClass, then hands the chosen source to the photo picker.
 */
#include "widgets/PhotoSourceSheet.h"

#include "platform/ChoiceSheet.h"
#include "platform/Logging.h"

void PhotoSourceSheet::open(QWidget *owner, const QString &ownerClass, const QString &cameraSignal,
                            const QString &librarySignal)
{
    auto *sheet = new ChoiceSheet(QStringLiteral("请选择操作"), owner);
    sheet->addChoice(QStringLiteral("拍照"), ownerClass, cameraSignal);
    sheet->addChoice(QStringLiteral("从相册选择"), ownerClass, librarySignal);
    sheet->open();
}

void PhotoSourceSheet::pick(bool camera, bool allowsEditing, Screen *presenter, PhotoPicker::Picked picked)
{
    // Only the cancel path is handled here, by logging it; picked is moved into the picker call.
    PhotoPicker::pick(camera ? PhotoPicker::Source::Camera : PhotoPicker::Source::PhotoLibrary, allowsEditing, presenter,
                      std::move(picked), [] { qCInfo(lcApp) << "photo pick cancelled"; });
}
