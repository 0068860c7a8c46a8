#include "views/social/AddClipNoteBoard.h"

#include "core/ClassMode.h"

#include <QLabel>
#include <QLayout>

AddClipNoteBoard::AddClipNoteBoard(QWidget *parent) : StandInBoard(QStringLiteral("截图笔记"), Pushed, parent)
{
    // After the stand-in's own views, which its create-views handler makes.
    onEvent(LAYOUT_VIEWS, [this](const UiSignal &) { showSnapshot(); });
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

void AddClipNoteBoard::setScreenImage(const QImage &image)
{
    m_screenImage = image;
    showSnapshot();
}

void AddClipNoteBoard::showSnapshot()
{
    if (!viewsCreated() || !layout())
        return;
    auto *picture = findChild<QLabel *>(QStringLiteral("screenImage"));
    if (!picture) {
        picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("screenImage"));
        picture->setAlignment(Qt::AlignCenter);
        picture->setAccessibleName(QStringLiteral("截图"));
        layout()->addWidget(picture);
    }
    picture->setPixmap(m_screenImage.isNull() ? QPixmap()
                                              : QPixmap::fromImage(m_screenImage.scaledToWidth(240, Qt::SmoothTransformation)));
}
