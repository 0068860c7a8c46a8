/*
 * Builds and runs the application form for a new public account. loadContent puts a tappable logo,
 * a one-line name field, a multi-line description and a done button into a scroll area, and each
 * of them reports back through UI signals that receiveUiSignal dispatches. The logo button opens a
 * source sheet, and its camera or album answer goes through pick to picked, which keeps a resized
 * copy in m_imgTemp. DONE runs apply: checkInput validates the form, then a PostImage uploads the
 * logo, and its success callback sends the application, whose answer lands in handleRequest.
 * Presses on the background send HIDE so that both inputs give up the keyboard.
 */
#include "views/social/CreateAccountView.h"

#include "core/BlankText.h"
#include "core/DataUtils.h"
#include "core/FaceText.h"
#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/ImageStore.h"
#include "platform/Logging.h"
#include "platform/PhotoPicker.h"
#include "platform/RemoteImageView.h"
#include "platform/SceneFactory.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "platform/SignalButton.h"
#include "platform/SignalTextView.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/PhotoSourceSheet.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>

namespace {

// Image name of the logo shown before anything is picked; clearContent puts it back.
const QString kLogoPlaceholder = QStringLiteral("create_logo");

// Returns a label showing the named bundled image scaled to the frame's size; it lets mouse
// presses through to whatever lies under it.
QLabel *bundlePicture(QWidget *parent, const QString &name, const QRect &frame)
{
    auto *picture = new QLabel(parent);
    picture->setGeometry(frame);
    picture->setPixmap(ImageStore::pixmap(name, frame.size()));
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    return picture;
}

} // namespace

CreateAccountView::CreateAccountView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("viewCreate"));
    // A default, invalid frame leaves the geometry untouched.
    if (frame.isValid())
        setGeometry(frame);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    setPalette(look);
}

void CreateAccountView::loadContent()
{
    // The scroll area doubles as the built-once flag, so later calls return here.
    if (m_myScrollView)
        return;
    m_myScrollView = new QScrollArea(this);
    m_myScrollView->setObjectName(QStringLiteral("myScrollView"));
    m_myScrollView->setGeometry(rect());
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_myScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not resizable: the content keeps the size set below instead of following the viewport.
    m_myScrollView->setWidgetResizable(false);
    // Its content never outgrows it: Tab would stop on a page that has nothing to scroll.
    m_myScrollView->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    content->setPalette(palette());
    // The keyboard here covers nothing, so no input is scrolled up when it takes the focus.
    content->resize(width(), std::max(height(), 0));
    // Presses on the content's empty parts go to the content widget, not to this view, so this
    // filter is what lets them hide the keyboard.
    content->installEventFilter(this);
    m_myScrollView->setWidget(content);

    // Every later position is derived from this frame. The description picture starts at x = 129 +
    // 1 + 10 = 140 and y = 15 + 10 = 25.
    m_logo = AvatarView::initFrame(QRect(50, 15, 80, 80), kLogoPlaceholder, Qt::transparent, content);
    // A button over the whole logo, sending LOGO under this class when it is pressed.
    auto *touch = new SignalButton(m_logo);
    touch->setGeometry(m_logo->rect());
    touch->setAccessibleName(QStringLiteral("公众号logo，点击选择"));
    touch->setSignal(kClass, LOGO);
    bundlePicture(content, QStringLiteral("create_description"),
                  QRect(m_logo->geometry().right() + 1 + 10, m_logo->y() + 10, 151, 59));

    QFont font16 = FaceText::systemFont(16);
    TextLabel *nameCaption = BaseLabel::initLabel(QStringLiteral("取名"), font16, Qt::black, Qt::AlignCenter, content);
    nameCaption->setGeometry(0, 115, 52, 38);
    TextLabel *aboutCaption = BaseLabel::initLabel(QStringLiteral("简介"), font16, Qt::black, Qt::AlignCenter, content);
    aboutCaption->setGeometry(0, 165, 52, 38);

    // Sits right of the name caption: x = 51 + 1 = 52, y = 115 - 2 = 113, 255 by 40.
    QLabel *fieldBack = bundlePicture(content, QStringLiteral("create_textfield"),
                                      QRect(nameCaption->geometry().right() + 1, nameCaption->y() - 2, 255, 40));
    // A widget that lets mouse events through also withholds them from its children, so the
    // backing must take presses for the line edit inside it to get them.
    fieldBack->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_field = new QLineEdit(fieldBack);
    m_field->setObjectName(QStringLiteral("field"));
    m_field->setGeometry(fieldBack->rect());
    m_field->setFrame(false);
    m_field->setFont(FaceText::systemFont(14));
    m_field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_field->setClearButtonEnabled(true);
    m_field->setTextMargins(10, 0, 0, 0);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: black; border: none; }"));
    m_field->setPlaceholderText(QStringLiteral("取名别太长，别超过十二字"));
    m_field->setAccessibleName(QStringLiteral("取名"));
    // Return in the name field only drops its focus, which hides the keyboard; it does not submit
    // the form.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_field->clearFocus(); });

    m_textView = new SignalTextView(content);
    m_textView->setObjectName(QStringLiteral("textView"));
    // Placed 15 px under the field's backing: y = 152 + 1 + 15 = 168, x = 52, 255 by 90.
    m_textView->setGeometry(fieldBack->x(), fieldBack->geometry().bottom() + 1 + 15, 255, 90);
    m_textView->setFont(FaceText::systemFont(14));
    // Return here sends the text view's RETURN signal, which receiveUiSignal turns into a loss of
    // focus.
    m_textView->setReturnKey(SignalTextView::ReturnKey::Done);
    m_textView->setPlaceholderText(QStringLiteral("简短的说明，别超过五十字"));
    m_textView->setAccessibleName(QStringLiteral("简介"));
    m_textView->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: white; border: 0.5px solid #A0A0A0; border-radius: 5px; }"));

    QFont bold = FaceText::systemFont(15);
    bold.setBold(true);
    BaseButton *done = BaseButton::initBaseBtn(QStringLiteral("btn1"), QString(), QStringLiteral("完成"), Qt::white,
                                               bold, content);
    // Placed 15 px under the description: y = 257 + 1 + 15 = 273.
    done->setGeometry(m_textView->x(), m_textView->geometry().bottom() + 1 + 15, 256, 40);
    done->setSignal(kClass, DONE);

    // Tab goes logo, name, description, done, skipping the scroll area that takes no focus.
    setTabOrder(touch, m_field);
    setTabOrder(m_field, m_textView);
    setTabOrder(m_textView, done);
}

bool CreateAccountView::receiveUiSignal(const UiSignal &signal)
{
    // Signals from this form's own text view are matched by class and source, so another text
    // view's signals are not taken. All of them are consumed, but only RETURN acts.
    if (signal.declaringClass() == SignalTextView::kClass && signal.source() == m_textView) {
        if (signal.name() == SignalTextView::RETURN)
            m_textView->clearFocus();
        return true;
    }
    // Signals of other classes are left for other receivers.
    if (signal.declaringClass() != kClass)
        return false;
    const QString &name = signal.name();
    if (name == LOGO)
        chooseLogo();
    else if (name == CAMERA)
        pick(true);
    else if (name == LOCAL)
        pick(false);
    else if (name == DONE)
        apply();
    else if (name == HIDE)
        hideKeyboard();
    // Any signal under this class is consumed, even one with an unknown name.
    return true;
}

bool CreateAccountView::eventFilter(QObject *watched, QEvent *event)
{
    // The press is not swallowed: the base filter still decides, so the press keeps going to its
    // target.
    if (m_myScrollView && watched == m_myScrollView->widget() && event->type() == QEvent::MouseButtonPress)
        UiSignal::send(this, kClass, HIDE);
    return QWidget::eventFilter(watched, event);
}

void CreateAccountView::mousePressEvent(QMouseEvent *event)
{
    // Covers presses on the view itself, outside the scroll area's content.
    UiSignal::send(this, kClass, HIDE);
    QWidget::mousePressEvent(event);
}

void CreateAccountView::hideKeyboard()
{
    if (m_field)
        m_field->clearFocus();
    if (m_textView)
        m_textView->clearFocus();
}

void CreateAccountView::clearContent()
{
    if (m_field)
        m_field->clear();
    if (m_textView)
        m_textView->clear();
    if (m_logo)
        m_logo->setImage(kLogoPlaceholder);
    // With the image forgotten, checkInput reports a missing logo until a new one is picked.
    m_imgTemp = QImage();
}

// The logo --------------------------------------------------------------------------------------------

Screen *CreateAccountView::presenter() const
{
    // Looks up the ancestor chain for the enclosing Screen first, then falls back to the top of
    // the root stack, or to null when there is neither.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        if (auto *screen = qobject_cast<Screen *>(up))
            return screen;
    }
    ScreenStack *root = ScreenStack::named(SceneFactory::kRootStack);
    return root ? root->top() : nullptr;
}

void CreateAccountView::chooseLogo()
{
    // The sheet's two choices come back as CAMERA or LOCAL under this class, through
    // receiveUiSignal.
    PhotoSourceSheet::open(this, kClass, CAMERA, LOCAL);
}

void CreateAccountView::pick(bool camera)
{
    // The picker may answer after this view is gone; the QPointer turns that answer into a no-op.
    PhotoSourceSheet::pick(camera, true, presenter(), [self = QPointer<CreateAccountView>(this)](const QImage &image) {
        if (self)
            self->picked(image);
    });
}

void CreateAccountView::picked(const QImage &image)
{
    // A null image, such as a cancelled pick, keeps the current logo and the stored image.
    if (image.isNull())
        return;
    // The same fitted image is both shown and uploaded, so the preview matches what is sent.
    m_imgTemp = DataUtils::fitForUpload(image);
    m_logo->setImage(QPixmap::fromImage(m_imgTemp));
}

// Applying --------------------------------------------------------------------------------------------

QString CreateAccountView::checkInput(const QString &name, const QString &description, bool hasLogo)
{
    // Both texts are trimmed before every check, so a name made only of spaces fails as missing
    // and surrounding spaces don't count toward the limits. The first failure wins: blank name
    // with no logo returns kNoNameTip.
    const QString trimmedName = BlankText::trimSpaceSeparators(name);
    const QString trimmedDescription = BlankText::trimSpaceSeparators(description);
    if (trimmedName.isEmpty())
        return kNoNameTip;
    if (trimmedDescription.isEmpty())
        return kNoDescriptionTip;
    // Lengths are in BlankText's units: a 13-unit name fails against the limit of 12.
    if (BlankText::units(trimmedName) > kNameLimit)
        return kLongNameTip;
    if (BlankText::units(trimmedDescription) > kDescriptionLimit)
        return kLongDescriptionTip;
    if (!hasLogo)
        return kNoLogoTip;
    return QString();
}

void CreateAccountView::apply()
{
    // The raw texts go in and checkInput trims them itself; the logo counts only once an image was
    // kept.
    const QString failed = checkInput(m_field->text(), m_textView->text(), !m_imgTemp.isNull());
    if (!failed.isEmpty()) {
        // A failed check only shows its tip, and nothing is uploaded.
        TipsCenter::instance().presentMessageTips(failed);
        return;
    }
    // The busy tip takes the window's input until the run ends: a second press cannot start another.
    TipsCenter::instance().presentLoadingTips(kBusyTip);
    // Each application uploads its logo with an uploader of its own, for no account yet.
    if (m_postImage)
        m_postImage->deleteLater();
    // Parented to this view, so it is deleted along with it; the QPointer clears itself if it is
    // deleted first.
    m_postImage = new PostImage(this);
    m_postImage->setType(2);
    // Receives uploadImageSuccess or uploadImageFailed when the upload ends.
    m_postImage->setMainCtrl(this);
    m_postImage->setArrayImages({m_imgTemp});
    m_postImage->postImages();
}

void CreateAccountView::uploadImageSuccess(const QList<UploadResult> &results)
{
    // Sent only after the logo upload succeeds. The texts go as typed, untrimmed, and picUrl is
    // the first result's URL or empty when there are no results.
    HttpRequest &request = SchoolRequest::post(this, kPath, kTag);
    request.param(QStringLiteral("id"), SchoolRequest::userId())
        .param(QStringLiteral("name"), m_field->text())
        .param(QStringLiteral("description"), m_textView->text())
        .param(QStringLiteral("picUrl"), results.isEmpty() ? QString() : results.first().url());
    // The session is added before sending; the answer comes back to handleRequest under kTag.
    SchoolRequest::withSession(request).send();
}

void CreateAccountView::uploadImageFailed()
{
    // Given up at the retry question: no application, the form stays as it is.
    TipsCenter::instance().dismissTips();
}

void CreateAccountView::handleRequest(HttpRequest &request)
{
    // Network failures raise an alert and server failures show their tip; an answer still in
    // progress is not handled yet.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::FailureTip, true});
    if (reply.kind == ReplyKind::InProgress)
        return;
    // Answers to any other request are ignored.
    if (reply.tag != kTag)
        return;
    if (reply.isSuccess()) {
        // The form is emptied before the confirmation is pushed, so coming back finds a blank
        // form.
        clearContent();
        SceneFactory::pushOnRoot(SceneNames::PublicCreateSuccessBoard);
    } else if (reply.kind == ReplyKind::ServerFailed && reply.envelope.isWellFormed() && reply.envelope.status() == 1) {
        // Refused for good (the failure tip shows why): the form starts over.
        clearContent();
    }
}
