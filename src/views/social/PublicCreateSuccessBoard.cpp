/*
 * Shows the confirmation screen: on creation it adds the navigation bar, a back button, the title
 * and one image label, and on each appearance it shows the navigation bar.
 */
#include "views/social/PublicCreateSuccessBoard.h"

#include "platform/ImageStore.h"
#include "platform/ScreenStack.h"

#include <QLabel>

PublicCreateSuccessBoard::PublicCreateSuccessBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        showNaviBar();
        showBackBtn();
        setTitle(QStringLiteral("申请公众号"));
        auto *success = new QLabel(this);
        success->setObjectName(QStringLiteral("success"));
        success->setGeometry(42, 30, 236, 100);
        // Drawn at the label's size, so the geometry must be set first.
        success->setPixmap(ImageStore::pixmap(QStringLiteral("success"), success->size()));
        success->setAccessibleName(QStringLiteral("申请已提交"));
    });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
}
