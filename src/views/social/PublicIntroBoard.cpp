/*
 * Builds a public account's profile screen from the record handed in through setDictInfo, and
 * routes button presses through the board's own signal class to handleSignal. Owners get bordered,
 * editable name and description inputs, a save button and a touchable logo. Other users get
 * read-only inputs and a follow button whose title and signal flip with the follow state. Saving,
 * following and unfollowing are authenticated posts that handleRequest tells apart by tag, while a
 * new logo goes through a PostImage uploader that reports back through the upload callbacks. The
 * record must be set before CREATE_VIEWS fires, since every widget is filled from it.
 */
#include "views/social/PublicIntroBoard.h"

#include "core/BlankText.h"
#include "core/DataUtils.h"
#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/Logging.h"
#include "platform/PhotoPicker.h"
#include "platform/RemoteImageView.h"
#include "platform/ScreenStack.h"
#include "platform/SignalButton.h"
#include "platform/SignalTextView.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/PhotoSourceSheet.h"
#include "widgets/UiConstants.h"

#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

using UiConstants::systemFont;

// A form field sends what was typed, and an empty field is still sent.
QString typed(const QString &text)
{
    // A null QString becomes an empty, non-null one; any other text, blanks included, passes
    // through unchanged.
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

PublicIntroBoard::PublicIntroBoard(QWidget *parent) : BaseBoard(parent)
{
    // Views are built on CREATE_VIEWS, not in the constructor, so createViews reads the record set
    // after construction.
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
    // Every signal sent under kClass comes to handleSignal by name, whether it comes from a
    // button, the photo sheet or the board's own press handler.
    onSignals(kClass, [this](const UiSignal &signal) { handleSignal(signal.name()); });
}

void PublicIntroBoard::createViews()
{
    showNaviBar();
    showBackBtn();
    setTitle(m_dictInfo.name());
    // Ownership is settled before any widget is made, because buildInputs and the button setup
    // below both branch on it.
    m_isOwner = m_dictInfo.isOwnedBy(SchoolRequest::userId());

    m_avatar = AvatarView::initFrame(QRect(10, 10, 40, 40), QStringLiteral("default_img"), Qt::transparent, this);
    m_avatar->setImageUrl(m_dictInfo.picUrl() + QStringLiteral("_z100x100"), QStringLiteral("default_img"));
    if (m_isOwner) {
        // The picture is the control: a button over it takes the touch and the keyboard.
        auto *touch = new SignalButton(m_avatar);
        // The button covers the avatar exactly, so any tap on the logo sends LOGO, which opens the
        // photo source sheet.
        touch->setGeometry(m_avatar->rect());
        touch->setAccessibleName(QStringLiteral("社团图标，点击更换"));
        touch->setSignal(kClass, LOGO);
    }

    auto *line = new QFrame(this);
    // QRect::bottom() is y + height - 1, hence the + 1: an avatar spanning 10..49 puts the rule at
    // y 60, and the caption below it at 73.
    line->setGeometry(m_avatar->x(), m_avatar->geometry().bottom() + 1 + 10, 290, 1);
    line->setStyleSheet(QStringLiteral("background: rgb(220, 220, 220);"));
    TextLabel *caption = BaseLabel::initLabel(QStringLiteral("社团简介"), systemFont(13), Qt::black, Qt::AlignLeft, this);
    caption->setGeometry(m_avatar->x(), line->y() + 13, 100, 15);

    buildInputs();
    // buildInputs only sized the description box; here it is lined up with the name field's left
    // edge (x 70 for a 40-wide avatar at x 10) and the caption's top.
    m_textIntro->move(m_fieldName->x(), caption->y());

    m_btnDone = BaseButton::initBaseBtn(QStringLiteral("btn1"), QString(), kSaveTitle, Qt::white,
                                        systemFont(22, true), this);
    m_btnDone->setGeometry(10, 230, 300, 40);
    // An owner's button keeps its default look and the save title and only saves; the return skips
    // all follow setup.
    if (m_isOwner) {
        m_btnDone->setSignal(kClass, UPDATE);
        return;
    }
    m_btnDone->setBackgroundImage(QStringLiteral("btn_yellow"));
    showFollowed(m_dictInfo.inPublicOrgStatus());
    // Accounts of the unfollowable type show no button at all, although its title and signal were
    // still set above.
    m_btnDone->setVisible(m_dictInfo.publicOrgType() != PublicAccountRecord::kUnfollowableType);
}

void PublicIntroBoard::buildInputs()
{
    m_fieldName = new QLineEdit(m_dictInfo.name(), this);
    // The field sits 20 points right of the avatar and 7 down, so an avatar at (10, 10) puts it at
    // (70, 17).
    m_fieldName->setGeometry(m_avatar->geometry().right() + 1 + 20, m_avatar->y() + 7, 230, 25);
    m_fieldName->setFont(systemFont(14));
    m_fieldName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_fieldName->setAccessibleName(QStringLiteral("社团名字"));

    m_textIntro = new SignalTextView(this);
    m_textIntro->setText(m_dictInfo.description());
    m_textIntro->resize(m_fieldName->width(), 100);
    m_textIntro->setFont(systemFont(14));
    m_textIntro->setAccessibleName(QStringLiteral("社团简介"));

    // m_isOwner must already be set, because it chooses between the editable look and the
    // read-only one.
    if (m_isOwner) {
        const QString look = QStringLiteral("background: white; border: 1px solid rgb(215, 215, 215);");
        m_fieldName->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(look));
        m_fieldName->setTextMargins(6, 0, 0, 0);
        m_textIntro->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(look));
        return;
    }
    // Others read the profile: the inputs neither take the focus nor a touch.
    const QString look = QStringLiteral("background: transparent; border: none;");
    m_fieldName->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(look));
    m_textIntro->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(look));
    for (QWidget *input : {static_cast<QWidget *>(m_fieldName), static_cast<QWidget *>(m_textIntro)}) {
        input->setFocusPolicy(Qt::NoFocus);
        input->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_fieldName->setReadOnly(true);
    m_textIntro->setReadOnly(true);
}

void PublicIntroBoard::showFollowed(bool followed)
{
    // Title and signal change together, so the next press always asks for the opposite state: a
    // followed account shows the unfollow title and sends CANCEL.
    m_btnDone->setTitle(followed ? kUnfollowTitle : kFollowTitle);
    m_btnDone->setSignal(kClass, followed ? CANCEL : ATTENTION);
}

void PublicIntroBoard::mousePressEvent(QMouseEvent *event)
{
    BaseBoard::mousePressEvent(event);
    // A press that reaches the board itself drops the focus from both inputs through the HIDE
    // signal.
    UiSignal::send(this, kClass, HIDE);
}

void PublicIntroBoard::handleSignal(const QString &name)
{
    if (name == HIDE) {
        hideKeyboard();
        return;
    }
    // Non-owners may only follow or unfollow, and owners may only edit, so ATTENTION on an owner's
    // board or UPDATE on a visitor's board is ignored.
    if (!m_isOwner) {
        if (name == ATTENTION)
            sendFans(kFollowTag);
        else if (name == CANCEL)
            sendFans(kUnfollowTag);
        return;
    }
    if (name == UPDATE)
        save();
    else if (name == LOGO)
        chooseLogo();
    else if (name == CAMERA)
        pick(true);
    else if (name == LOCAL)
        pick(false);
}

void PublicIntroBoard::hideKeyboard()
{
    // The null checks cover a HIDE that arrives before createViews has made the inputs.
    if (m_fieldName)
        m_fieldName->clearFocus();
    if (m_textIntro)
        m_textIntro->clearFocus();
}

QString PublicIntroBoard::saveRefusal(const QString &name, const QString &description)
{
    // Both emptiness and length are judged on the trimmed texts, so a name made only of blanks
    // counts as empty.
    const QString trimmedName = BlankText::trimSpaceSeparators(name);
    const QString trimmedDescription = BlankText::trimSpaceSeparators(description);
    // The checks run in order and the first failure wins: an empty name is reported even when the
    // description is also empty or too long.
    if (trimmedName.isEmpty())
        return QStringLiteral("社团名字不能为空");
    if (trimmedDescription.isEmpty())
        return QStringLiteral("请输入社团介绍");
    if (BlankText::units(trimmedName) > kMaxNameUnits)
        return QStringLiteral("社团名字不能超过12个字符");
    if (BlankText::units(trimmedDescription) > kMaxDescriptionUnits)
        return QStringLiteral("社团介绍不能超出50个字符");
    // A null QString, not an empty one, means accepted, since save tests isNull.
    return QString();
}

void PublicIntroBoard::save()
{
    // The untrimmed texts are what gets sent; trimming only decides whether they are accepted.
    const QString name = m_fieldName->text();
    const QString description = m_textIntro->text();
    const QString refusal = saveRefusal(name, description);
    if (!refusal.isNull()) {
        TipsCenter::instance().presentMessageTips(refusal);
        return;
    }
    hideKeyboard();
    // The reply comes back to handleRequest under kUpdateTag, and the screen stays open until
    // then.
    SchoolRequest::authPost(this, kUpdatePath, kUpdateTag)
        .param(QStringLiteral("name"), typed(name))
        .param(QStringLiteral("description"), typed(description))
        .param(QStringLiteral("publicOrgId"), m_dictInfo.id())
        .send();
}

void PublicIntroBoard::sendFans(int tag)
{
    SchoolRequest::authPost(this, kFansPath, tag)
        .param(QStringLiteral("fansType"), tag == kFollowTag ? QStringLiteral("1") : QStringLiteral("2"))
        .param(QStringLiteral("publicOrgId"), m_dictInfo.id())
        .send();
}

void PublicIntroBoard::handleRequest(HttpRequest &request)
{
    // Failure handling follows these options inside readReply; any outcome other than success
    // leaves the screen as it is.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, true});
    if (!reply.isSuccess())
        return;
    switch (reply.tag) {
    case kUpdateTag:
        TipsCenter::instance().presentMessageTips(QStringLiteral("更新成功"));
        // After a saved update the board leaves the stack; follow and unfollow keep it open and
        // only flip the button.
        if (ScreenStack *own = stack())
            own->pop(true);
        break;
    case kFollowTag:
        TipsCenter::instance().presentMessageTips(QStringLiteral("关注成功"));
        showFollowed(true);
        break;
    case kUnfollowTag:
        TipsCenter::instance().presentMessageTips(QStringLiteral("取消关注成功"));
        showFollowed(false);
        break;
    default:
        break;
    }
}

void PublicIntroBoard::chooseLogo()
{
    PhotoSourceSheet::open(this, kClass, CAMERA, LOCAL);
}

void PublicIntroBoard::pick(bool camera)
{
    PhotoSourceSheet::pick(camera, true, this, [this](const QImage &image) { picked(image); });
}

void PublicIntroBoard::picked(const QImage &image)
{
    // The fitted picture is kept so the avatar can show it once the upload succeeds.
    m_imgTemp = DataUtils::fitForUpload(image);
    // Every pick is a run of its own; an earlier one still on its way must not land after it.
    delete m_postImage;
    // The board is the uploader's parent and main controller, and as its PostImageDelegate it
    // receives the outcome in uploadImageSuccess or uploadImageFailed.
    m_postImage = new PostImage(this);
    m_postImage->setType(kLogoType);
    m_postImage->setMainCtrl(this);
    m_postImage->setDictInfo(m_dictInfo);
    m_postImage->setArrayImages({m_imgTemp});
    m_postImage->postImages();
}

void PublicIntroBoard::uploadImageSuccess(const QList<UploadResult> &results)
{
    // An empty result list changes nothing, so the record and the avatar keep the old logo.
    if (results.isEmpty())
        return;
    // Only this board's copy of the record takes the first result's address, since one picture was
    // sent.
    m_dictInfo.set(QStringLiteral("picUrl"), results.first().url());
    // The avatar shows the picture held in memory since picked, not a fresh download from the new
    // address.
    m_avatar->setImage(QPixmap::fromImage(m_imgTemp));
}

void PublicIntroBoard::uploadImageFailed()
{
    qCInfo(lcApp) << "logo upload given up; the previous logo stays";
}
