/*
 * Shows the "我的" page from Session::userInfo() and replaces the avatar. A touch on the avatar
 * sends AVATAR, which opens PhotoSourceSheet; the sheet answers with CAMERA or LOCAL, and pick
 * hands the chosen image to picked. picked keeps the scaled picture in m_imgTemp and shows it at
 * once. DONE uploads m_imgTemp through PostImage, with this board as its delegate. Only
 * uploadImageSuccess with a web address writes the picture into the session and leaves the page.
 */
#include "views/account/UserInfoBoard.h"

#include "core/DataUtils.h"
#include "core/Session.h"
#include "platform/ImageLoader.h"
#include "platform/ImageStore.h"
#include "platform/Logging.h"
#include "platform/PhotoPicker.h"
#include "platform/RemoteImageView.h"
#include "platform/ServiceUrl.h"
#include "platform/SignalButton.h"
#include "platform/StretchablePixmap.h"
#include "platform/TipsCenter.h"
#include "views/account/AccountPages.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/PhotoSourceSheet.h"
#include "widgets/UiConstants.h"

#include <QPainter>

namespace {

using UiConstants::systemFont;

// "info_bg" stretched over the panel with its top 10 rows kept.
class InfoPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        StretchablePixmap::draw(painter, rect(), ImageStore::pixmap(QStringLiteral("info_bg")), 0, 10);
    }
};

} // namespace

UserInfoBoard::UserInfoBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        showNaviBar();
        showBackBtn();
        setTitle(QStringLiteral("我的"));
        buildContent();
    });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        AccountPages::showBar(this);
    });
    onSignals(kClass, [this](const UiSignal &signal) { handleSignal(signal.name()); });
}

void UserInfoBoard::buildContent()
{
    const UserInfoRecord user = Session::userInfo();
    m_avatar = AvatarView::initFrame(QRect(20, 10, 40, 40), QStringLiteral("demo_icon1"), Qt::transparent, this);
    m_avatar->setImageUrl(user.picUrl() + QStringLiteral("_z100x100"), QStringLiteral("default_avatar"));
    // The picture is the control: a button over it takes the touch and the keyboard.
    auto *touch = new SignalButton(m_avatar);
    // As a child of the avatar covering its whole rect, the button takes every touch on the
    // picture.
    touch->setGeometry(m_avatar->rect());
    touch->setAccessibleName(QStringLiteral("头像，点击修改"));
    touch->setSignal(kClass, AVATAR);

    m_labelName = BaseLabel::initLabel(user.nickName(), systemFont(15), Qt::black, Qt::AlignLeft, this);
    m_labelName->setNumberOfLines(1);
    // right() + 1 is x + width, so the name starts at 20 + 40 + 20 = 80, level with the avatar's
    // top.
    m_labelName->setGeometry(m_avatar->geometry().right() + 1 + 20, m_avatar->y(), 200, 25);

    TextLabel *hint = BaseLabel::initLabel(QStringLiteral("点击头像可修改"), systemFont(13), QColor(151, 151, 151),
                                           Qt::AlignLeft, this);
    // The hint starts at the name's bottom edge (10 + 25 = 35) less 5, which is 30. It overlaps
    // the name by 5 px.
    hint->setGeometry(m_labelName->x(), m_labelName->geometry().bottom() + 1 - 5, 200, 20);

    auto *panel = new InfoPanel(this);
    // The panel spans the board's width as it is when views are created. It starts at y 66, below
    // the avatar, which ends at 50.
    panel->setGeometry(0, 66, width(), 75);
    struct Row
    {
        QString title;
        QString value;
        int y;
    };
    const Row rows[] = {
        {QStringLiteral("院系"), user.academyName(), 10},
        {QStringLiteral("学号"), user.studentNo(), 36},
    };
    // Both rows fit inside the 75-px panel, at y 10 and 36. Titles sit at x 25 and values at x 80.
    for (const Row &row : rows) {
        TextLabel *title = BaseLabel::initLabel(row.title, systemFont(14), QColor(40, 40, 40), Qt::AlignLeft, panel);
        title->setGeometry(25, row.y, 200, 24);
        TextLabel *value = BaseLabel::initLabel(row.value, systemFont(14), QColor(118, 118, 118), Qt::AlignLeft, panel);
        value->setNumberOfLines(1);
        value->setGeometry(80, row.y, 200, 24);
    }

    BaseButton *done = BaseButton::initBaseBtn(QStringLiteral("btn_green"), QStringLiteral("btn_green_pre"),
                                               QStringLiteral("确 定"), Qt::white, systemFont(22, true), this);
    // The button lands 30 px under the panel: 66 + 75 + 30 = 171.
    done->setGeometry(10, panel->geometry().bottom() + 1 + 30, 300, 40);
    done->setSignal(kClass, DONE);
}

void UserInfoBoard::handleSignal(const QString &name)
{
    if (name == AVATAR)
        choosePicture();
    else if (name == CAMERA)
        pick(true);
    else if (name == LOCAL)
        pick(false);
    else if (name == DONE)
        upload();
}

void UserInfoBoard::choosePicture()
{
    PhotoSourceSheet::open(this, kClass, CAMERA, LOCAL);
}

void UserInfoBoard::pick(bool camera)
{
    PhotoSourceSheet::pick(camera, true, this, [this](const QImage &image) { picked(image); });
}

QImage UserInfoBoard::scaledForUpload(const QImage &image)
{
    return DataUtils::fitForUpload(image);
}

void UserInfoBoard::picked(const QImage &image)
{
    // A new pick replaces the previous one. Nothing is sent until DONE.
    m_imgTemp = scaledForUpload(image);
    m_avatar->setImage(QPixmap::fromImage(m_imgTemp));
}

void UserInfoBoard::upload()
{
    if (m_imgTemp.isNull()) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("请选择用户头像"));
        return;
    }
    // The uploader is created on the first DONE, parented to the board, and reused on later tries.
    if (!m_postImage)
        m_postImage = new PostImage(this);
    m_postImage->setType(1);
    m_postImage->setMainCtrl(this);
    m_postImage->setArrayImages({m_imgTemp});
    m_postImage->postImages();
}

void UserInfoBoard::uploadImageSuccess(const QList<UploadResult> &results)
{
    // Only a real picture address replaces the stored one; a reply without one keeps the old avatar.
    const QString url = results.isEmpty() ? QString() : results.first().url();
    // An empty result list gives an empty address, which fails this check like any non-web text.
    if (!ServiceUrl::isWebAddress(ImageLoader::urlFromText(url))) {
        qCInfo(lcApp) << "avatar upload answered without a picture address; the stored avatar stays";
        TipsCenter::instance().presentFailureTips(QStringLiteral("更新失败"));
        return;
    }
    TipsCenter::instance().presentMessageTips(QStringLiteral("更新成功"));
    Session::setUserInfoField(QStringLiteral("picUrl"), url);
    AccountPages::pop(this);
}

void UserInfoBoard::uploadImageFailed()
{
    // m_imgTemp is left as it is, so another DONE posts the same picture again.
    qCInfo(lcApp) << "avatar upload given up; the chosen picture stays for another try";
}
