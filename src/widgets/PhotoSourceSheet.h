#pragma once

#include "platform/PhotoPicker.h"

#include <QString>

class QWidget;

// The sheet that asks where a picture comes from: "拍照" sends the owner's camera signal, "从相册选择"
// its library signal, both declared under the owner's class name; cancelling sends nothing.
class PhotoSourceSheet
{
public:
    static void open(QWidget *owner, const QString &ownerClass, const QString &cameraSignal,
                     const QString &librarySignal);
    // The picker of the chosen source; a cancelled pick is only logged. Without a camera the picker
    // says so itself and opens nothing.
    static void pick(bool camera, bool allowsEditing, Screen *presenter, PhotoPicker::Picked picked);
};
