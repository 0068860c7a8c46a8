/*
 * Composes a post for a public account: text with inserted face tokens, plus up to kMaxPictures
 * pictures shown as a horizontal strip of thumbnails with delete buttons. Publishing checks the
 * text and shows a loading tip. It then either posts at once or first uploads every picture
 * through a fresh PostImage, whose success callback turns the returned ids into the picIds
 * parameter. A successful reply under kTag closes the screen and posts the new-public-info
 * notification. The face picker is made on first use and hidden when the text view becomes active
 * or the board is pressed.
 */
#include "views/social/PublishBoard.h"

#include "core/BlankText.h"
#include "core/DataUtils.h"
#include "core/FaceText.h"
#include "core/PublicInfo.h"
#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/Logging.h"
#include "platform/NavBar.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoPicker.h"
#include "platform/ScreenStack.h"
#include "platform/SignalTextView.h"
#include "platform/TipsCenter.h"
#include "widgets/BaseButton.h"
#include "widgets/ViewBorders.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTextCursor>

namespace {

constexpr int kFacePickerHeight = 160;
// Thumbnails are 65 points square and spaced 73 apart, which leaves an 8-point gap for the delete
// buttons that overhang each thumbnail's corner.
constexpr int kThumbSize = 65;
constexpr int kThumbPitch = 73;
constexpr int kDeleteSize = 30;
const QColor kBorderGrey(200, 200, 200);
const QColor kStripGrey(238, 238, 238);

// This makes a white panel with a 1-point grey border on all four sides; the text box and the
// photo box both use it.
QWidget *whiteBox(QWidget *parent, const QRect &frame)
{
    auto *box = new QWidget(parent);
    box->setGeometry(frame);
    box->setAutoFillBackground(true);
    QPalette look = box->palette();
    look.setColor(QPalette::Window, Qt::white);
    box->setPalette(look);
    ViewBorders::addBoard(box, ViewBorders::Left | ViewBorders::Right | ViewBorders::Top | ViewBorders::Bottom, 1,
                          kBorderGrey);
    return box;
}

// The picture cut to fill the square, its proportions kept, as a thumbnail shows it.
QPixmap filledSquare(const QImage &image, int side)
{
    // Example: a 200x100 picture with side 65 scales to 130x65, and the copy starts at x 32, y 0
    // to keep the middle 65x65.
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return QPixmap::fromImage(
        scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side));
}

} // namespace

PublishBoard::PublishBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        showNaviBar();
        showBackBtn();
        setRightBarTitle(QStringLiteral("完成"));
        setTitle(QStringLiteral("发布"));
        buildContent();
    });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
    // The navigation bar's right button publishes exactly as the green button does.
    onSignal(NavBar::kClass, NavBar::RIGHT_TOUCHED, [this](const UiSignal &) { publish(); });
    onSignals(kClass, [this](const UiSignal &signal) { handleSignal(signal); });
    onSignal(SignalTextView::kClass, SignalTextView::WILL_ACTIVE, [this](const UiSignal &) {
        // Activating the text view hides the face picker, so the picker does not stay over the
        // board while the user types.
        if (m_faceChooseView)
            m_faceChooseView->hide();
    });
    // The Done return key only takes the focus away from the text view.
    onSignal(SignalTextView::kClass, SignalTextView::RETURN, [this](const UiSignal &) { m_textView->clearFocus(); });
}

void PublishBoard::buildContent()
{
    QWidget *box = whiteBox(this, QRect(10, 10, 300, 110));
    m_textView = new SignalTextView(box);
    m_textView->setGeometry(0, 0, box->width(), 75);
    m_textView->setPlaceholderText(QStringLiteral("发布您的信息"));
    m_textView->setAccessibleName(QStringLiteral("发布您的信息"));
    m_textView->setFont(FaceText::systemFont(16));
    m_textView->setReturnKey(SignalTextView::ReturnKey::Done);
    m_textView->setFrameShape(QFrame::NoFrame);

    auto *strip = new QWidget(box);
    // The grey strip fills the box below the text view, inside its 1-point border: x 1, y 75, 298
    // wide and 34 high.
    strip->setGeometry(1, 75, box->width() - 2, box->height() - 75 - 1);
    strip->setAutoFillBackground(true);
    QPalette stripLook = strip->palette();
    stripLook.setColor(QPalette::Window, kStripGrey);
    strip->setPalette(stripLook);
    BaseButton *face = BaseButton::initBaseBtn(QStringLiteral("face"), QString(), strip);
    face->setGeometry(0, 0, strip->height(), strip->height());
    face->setAccessibleName(QStringLiteral("表情"));
    face->setSignal(kClass, FACE);

    // QRect::bottom() is y + height - 1, so the photo box starts at 10 + 110 + 20 = 140.
    m_vi = whiteBox(this, QRect(10, box->geometry().bottom() + 1 + 20, 300, 125));
    auto *row = new QWidget(m_vi);
    row->setGeometry(0, 0, m_vi->width(), 45);
    BaseButton *add = BaseButton::initBaseBtn(QStringLiteral("post_add_btn"), QString(), row);
    add->setGeometry(0, 0, 45, 45);
    add->setAccessibleName(QStringLiteral("添加照片"));
    add->setSignal(kClass, ADD);
    auto *caption = new SignalButton(row);
    caption->setTitle(QStringLiteral("上传照片"));
    caption->setTitleColor(Qt::black);
    caption->setTitleFont(FaceText::systemFont(20));
    caption->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->setGeometry(add->geometry().right() + 1 + 15, 0, 200, 45);
    caption->setSignal(kClass, ADD);
    ViewBorders::addBoard(row, ViewBorders::Bottom, 0.5, kBorderGrey);

    m_scrollVPhoto = new QScrollArea(m_vi);
    m_scrollVPhoto->setObjectName(QStringLiteral("scrollVPhoto"));
    m_scrollVPhoto->setGeometry(1, 45, m_vi->width() - 2, m_vi->height() - 45);
    m_scrollVPhoto->setFrameShape(QFrame::NoFrame);
    m_scrollVPhoto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollVPhoto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps the width reloadImages gives it instead of being fitted to the viewport,
    // which lets the thumbnail row be wider than the box.
    m_scrollVPhoto->setWidgetResizable(false);
    // Tab goes to the pictures' delete buttons, which the strip scrolls into view; the strip itself
    // would be a stop that shows nothing.
    m_scrollVPhoto->setFocusPolicy(Qt::NoFocus);
    m_scrollVPhoto->setWidget(new QWidget);
    m_scrollVPhoto->widget()->setAutoFillBackground(false);
    // This builds the strip for the pictures already held, which may be none, leaving a zero-width
    // content.
    reloadImages();

    QFont bold = FaceText::systemFont(22);
    bold.setBold(true);
    BaseButton *post = BaseButton::initBaseBtn(QStringLiteral("btn_green"), QStringLiteral("btn_green_pre"),
                                               QStringLiteral("发 布"), Qt::white, bold, this);
    // The button sits 30 below the photo box's bottom edge at 264, so at y 295.
    post->setGeometry(10, m_vi->geometry().bottom() + 1 + 30, 300, 40);
    post->setSignal(kClass, POST);
}

void PublishBoard::handleSignal(const UiSignal &signal)
{
    const QString &name = signal.name();
    if (name == ADD) {
        addTapped();
    } else if (name == POST) {
        publish();
    } else if (name == DEL) {
        if (auto *button = qobject_cast<SignalButton *>(signal.source()))
            removePicture(button->tag() - kThumbTag);
    } else if (name == FACE) {
        showFaces();
    } else if (name == HIDE) {
        hideKeyboard();
    }
}

void PublishBoard::mousePressEvent(QMouseEvent *event)
{
    // HIDE is sent before the base handler runs, so any press that reaches the board drops the
    // text focus and hides the face picker.
    UiSignal::send(this, kClass, HIDE);
    BaseBoard::mousePressEvent(event);
}

// Pictures --------------------------------------------------------------------------------------------

void PublishBoard::addTapped()
{
    m_textView->clearFocus();
    // The list is checked before the picker opens, so no picture is chosen only to be thrown away;
    // addPicture checks again when the picture arrives.
    if (m_arrayImages.size() >= kMaxPictures) {
        TipsCenter::instance().presentMessageTips(kFullTip);
        return;
    }
    PhotoPicker::pick(PhotoPicker::Source::PhotoLibrary, false, this,
                      [this](const QImage &image) { addPicture(image); },
                      [] { qCInfo(lcApp) << "no picture picked for the post"; });
}

void PublishBoard::addPicture(const QImage &picture)
{
    // A null image or a full list is dropped silently; each accepted picture is fitted for upload
    // once, here, and kept in that form.
    if (picture.isNull() || m_arrayImages.size() >= kMaxPictures)
        return;
    m_arrayImages.append(DataUtils::fitForUpload(picture));
    reloadImages();
}

void PublishBoard::removePicture(int index)
{
    if (index < 0 || index >= m_arrayImages.size())
        return;
    m_arrayImages.removeAt(index);
    reloadImages();
}

void PublishBoard::reloadImages()
{
    // buildContent calls this too, and it returns quietly while the scroll area does not exist
    // yet.
    if (!m_scrollVPhoto)
        return;
    QWidget *content = m_scrollVPhoto->widget();
    // Later: the delete button that asked for the rebuild is still on its way out of its click.
    for (QWidget *old : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        // Clearing the name keeps widgets still waiting for deletion from being found by the
        // thumbnail name.
        old->setObjectName(QString());
        old->deleteLater();
    }
    int right = 0;
    for (int i = 0; i < m_arrayImages.size(); ++i) {
        auto *thumb = new QLabel(content);
        thumb->setObjectName(QStringLiteral("thumbnail"));
        thumb->setGeometry(5 + kThumbPitch * i, 10, kThumbSize, kThumbSize);
        thumb->setPixmap(filledSquare(m_arrayImages.at(i), kThumbSize));
        thumb->setAccessibleName(QStringLiteral("照片%1").arg(i + 1));
        thumb->show();
        BaseButton *del = BaseButton::initBaseBtn(QStringLiteral("post_close_btn"), QString(), content);
        // Each delete button is centred on its thumbnail's top-right corner: for the first
        // thumbnail at (5, 10) it lands at (55, -5).
        del->setGeometry(thumb->geometry().right() + 1 - kDeleteSize / 2, thumb->y() - kDeleteSize / 2, kDeleteSize,
                         kDeleteSize);
        del->setAccessibleName(QStringLiteral("删除照片%1").arg(i + 1));
        del->setTag(kThumbTag + i);
        del->setSignal(kClass, DEL);
        del->show();
        right = thumb->geometry().right() + 1;
    }
    // The content is as wide as the thumbnails plus 10: three pictures end at 5 + 2*73 + 65 = 216,
    // giving 226, and with no pictures the width is 0.
    content->resize(m_arrayImages.isEmpty() ? 0 : right + 10, m_scrollVPhoto->height());
}

// Faces -----------------------------------------------------------------------------------------------

void PublishBoard::showFaces()
{
    // The picker is made once and kept, so later calls only show and raise it; its top is the
    // screen height less the navigation bar's height and its own 160.
    if (!m_faceChooseView) {
        m_faceChooseView = new FaceSelectView(this);
        m_faceChooseView->setObjectName(QStringLiteral("faceChooseView"));
        m_faceChooseView->setGeometry(0, screenSize().height() - NavBar::kHeight - kFacePickerHeight, screenSize().width(),
                                      kFacePickerHeight);
        m_faceChooseView->setMainCtrl(this);
        m_faceChooseView->loadContent();
    }
    m_textView->clearFocus();
    m_faceChooseView->show();
    m_faceChooseView->raise();
}

void PublishBoard::hideKeyboard()
{
    if (m_textView)
        m_textView->clearFocus();
    if (m_faceChooseView)
        m_faceChooseView->hide();
}

void PublishBoard::chooseFace(const QString &token)
{
    if (token.isEmpty())
        return;
    // Tokens always go at the end of the text, not at the cursor, and the cursor then moves to the
    // end.
    m_textView->setText(m_textView->text() + token);
    m_textView->moveCursor(QTextCursor::End);
}

void PublishBoard::delFace()
{
    const QString text = m_textView->text();
    const QString shorter = FaceSelectView::removeLastFace(text);
    // Rewriting only on a change leaves the text and the cursor untouched when removeLastFace
    // finds nothing to remove.
    if (shorter != text) {
        m_textView->setText(shorter);
        m_textView->moveCursor(QTextCursor::End);
    }
}

// Publishing ------------------------------------------------------------------------------------------

void PublishBoard::publish()
{
    // Only this check trims; the text is later sent exactly as typed.
    if (BlankText::trimSpaceSeparators(m_textView->text()).isEmpty()) {
        TipsCenter::instance().presentMessageTips(kEmptyTip);
        return;
    }
    // The busy tip takes the window's input until the run ends: a second press cannot start another.
    TipsCenter::instance().presentLoadingTips(kBusyTip);
    if (m_arrayImages.isEmpty()) {
        // Without pictures the request carries no picIds parameter at all, rather than an empty
        // one.
        postPublicMsg(std::nullopt);
        return;
    }
    // Every attempt uploads all its pictures afresh, with a new uploader.
    if (m_postImage)
        m_postImage->deleteLater();
    m_postImage = new PostImage(this);
    m_postImage->setType(3);
    m_postImage->setMainCtrl(this);
    m_postImage->setArrayImages(m_arrayImages);
    m_postImage->postImages();
}

void PublishBoard::uploadImageSuccess(const QList<UploadResult> &results)
{
    QString picIds;
    // Ids are joined with a trailing comma, so ids a and b become "a,b,"; an empty result list
    // sends an empty picIds.
    for (const UploadResult &result : results)
        picIds += result.id() + QLatin1Char(',');
    postPublicMsg(picIds);
}

void PublishBoard::uploadImageFailed()
{
    // Given up at the retry question: nothing is sent, text and pictures stay for another try.
    TipsCenter::instance().dismissTips();
}

void PublishBoard::postPublicMsg(const std::optional<QString> &picIds)
{
    // This is a plain post, not authPost; the session is attached through withSession just before
    // sending.
    HttpRequest &request = SchoolRequest::post(this, kPath, kTag);
    request.param(QStringLiteral("id"), SchoolRequest::userId())
        .param(QStringLiteral("publicOrgId"), m_dictPublic.text(QStringLiteral("id")))
        .param(QStringLiteral("content"), m_textView->text());
    if (picIds)
        request.param(QStringLiteral("picIds"), *picIds);
    SchoolRequest::withSession(request).send();
}

void PublishBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, true});
    // An in-progress reply is only a step along the way and must not be handled as a final
    // outcome.
    if (reply.kind == ReplyKind::InProgress)
        return;
    // Only the publish reply under kTag closes the screen; a failure leaves the text and pictures
    // in place for another try.
    if (!reply.isSuccess() || reply.tag != kTag)
        return;
    TipsCenter::instance().presentSuccessTips(kDoneTip);
    if (ScreenStack *own = stack())
        own->pop(true);
    hideKeyboard();
    // The notification carries this board as its sender and tells listeners that a new post
    // exists.
    NotificationCenter::instance().post(PublicInfo::kNewPublicInfoNotification, this);
}
