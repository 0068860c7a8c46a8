#include "views/social/AddClipNoteBoard.h"

#include "core/ClassMode.h"

AddClipNoteBoard::AddClipNoteBoard(QWidget *parent) : StandInBoard(QStringLiteral("截图笔记"), Pushed, parent)
{
    onEvent(WILL_APPEAR, [](const UiSignal &) {
        // The live-class screen below has gone through its will-disappear; the class goes on.
        ClassMode::shared().isOnClassMode = true;
        ClassMode::shared().isScreenShots = true;
    });
    onEvent(WILL_DISAPPEAR, [](const UiSignal &) {
        ClassMode::shared().isScreenShots = false;
        ClassMode::shared().isPush = true;
    });
}
