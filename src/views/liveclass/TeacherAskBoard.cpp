#include "views/liveclass/TeacherAskBoard.h"

#include "core/ClassMode.h"
#include "core/FaceText.h"
#include "core/ReplyHandling.h"
#include "core/SchoolPage.h"
#include "core/SchoolRequest.h"
#include "platform/ClockAnimation.h"
#include "platform/GrowingTextView.h"
#include "platform/NotificationCenter.h"
#include "platform/SoftKeyboard.h"
#include "platform/TipsCenter.h"
#include "platform/WebView.h"
#include "widgets/BaseButton.h"

#include <QPointer>

namespace {

const QString kAskCommand = QStringLiteral("cmd");
const QString kQuestionRecordId = QStringLiteral("questionRecordId");
const QString kType = QStringLiteral("questionType");
constexpr int kSubjective = 3;
// The input's distance from the bar's top and bottom edges, and the buttons beside it.
constexpr int kAskInputMargin = 7;
constexpr int kAskPhotoWidth = 44;
constexpr int kAskSendWidth = 60;

} // namespace

TeacherAskBoard::TeacherAskBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) { willAppear(); });
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { willDisappear(); });
    onSignal(kClass, SEND, [this](const UiSignal &) { touchSendBtn(); });
    onSignal(kClass, PHOTO, [this](const UiSignal &) { touchPicBtn(); });
    // The input's return key is Send.
    onSignal(SignalTextView::kClass, SignalTextView::RETURN, [this](const UiSignal &) { touchSendBtn(); });
}

TeacherAskBoard::~TeacherAskBoard()
{
    ClassMode::shared().isQuestionMode = false;
}

int TeacherAskBoard::viewHeight() const
{
    return screenSize().height() - kBarsHeight;
}

void TeacherAskBoard::createViews()
{
    showNaviBar();
    setTitle(QStringLiteral("提问"));
    const int width = screenSize().width();

    m_myWebView = new WebView(this);
    m_myWebView->setObjectName(QStringLiteral("myWebView"));
    m_myWebView->setGeometry(0, 0, width, viewHeight());

    m_viBottom = new QWidget(this);
    m_viBottom->setObjectName(QStringLiteral("viBottom"));
    m_viBottom->setAutoFillBackground(true);
    QPalette look = m_viBottom->palette();
    look.setColor(QPalette::Window, backgroundGrey());
    m_viBottom->setPalette(look);

    m_textView = new GrowingTextView(m_viBottom);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setFont(FaceText::systemFont(15));
    m_textView->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 0.5px solid #B4B4B4; }"));
    m_textView->setSideInsets(5, 5);
    m_textView->setReturnKey(SignalTextView::ReturnKey::Send);
    m_textView->setAccessibleName(QStringLiteral("回答"));
    const int inputHeight = m_textView->heightForLines(kMinLines);
    const int barHeight = inputHeight + 2 * kAskInputMargin;
    m_textView->setGeometry(kAskPhotoWidth, kAskInputMargin, width - kAskPhotoWidth - kAskSendWidth, inputHeight);
    m_textView->setLineRange(kMinLines, kMaxLines);
    connect(m_textView, &GrowingTextView::heightWillChange, this, &TeacherAskBoard::textViewWillChangeHeight);

    m_btnPhoto = BaseButton::initBaseBtn(QStringLiteral("btn_photo"), QString(), m_viBottom);
    m_btnPhoto->setAccessibleName(QStringLiteral("照片"));
    m_btnPhoto->setGeometry(0, 0, kAskPhotoWidth, barHeight);
    m_btnPhoto->setSignal(kClass, PHOTO);

    m_btnSend = BaseButton::initBaseBtn(QStringLiteral("btn_send"), QStringLiteral("btn_send_pre"),
                                        QStringLiteral("发送"), Qt::black, FaceText::systemFont(15), m_viBottom);
    m_btnSend->setGeometry(width - kAskSendWidth + 5, kAskInputMargin, kAskSendWidth - 10, barHeight - 2 * kAskInputMargin);
    m_btnSend->setSignal(kClass, SEND);

    m_viBottom->setGeometry(0, viewHeight() - barHeight, width, barHeight);
    m_viBottom->hide();
    setTabOrder(m_textView, m_btnSend);

    m_takesPushes = true;
    showQuestionDetail();

    SoftKeyboard::install();
    NotificationCenter::instance().addObserver(this, SoftKeyboard::kWillShow, [this](const Notification &notice) {
        keyboardWillShow(notice.userInfo.value(SoftKeyboard::kEndFrame).toRect());
    });
    NotificationCenter::instance().addObserver(this, SoftKeyboard::kWillHide,
                                               [this](const Notification &) { keyboardWillHide(); });
}

void TeacherAskBoard::willAppear()
{
    // No back button: the student leaves the question only when a push takes the screen away.
    showNaviBar();
    m_takesPushes = true;
    ClassMode::shared().isQuestionMode = true;
    showQuestionDetail();
}

void TeacherAskBoard::willDisappear()
{
    m_takesPushes = false;
    ClassMode::shared().isQuestionMode = false;
}

void TeacherAskBoard::showQuestion(const Record &question)
{
    if (!m_takesPushes)
        return;
    m_dictQuestion = question;
    showQuestionDetail();
}

void TeacherAskBoard::showQuestionDetail()
{
    if (m_dictQuestion.integer(kAskCommand) == 2) {
        m_myWebView->runScript(kCommitScript);
        return;
    }
    loadPage(kQuestionPath, m_dictQuestion.text(kQuestionRecordId));
    switch (m_dictQuestion.integer(kType)) {
    case kSubjective:
        // Emptied first: the bar shrinks back to one line with its input, and the page ends on the bar
        // as it is now, not as it was under the last answer's lines.
        m_textView->clear();
        m_viBottom->show();
        m_myWebView->setGeometry(0, 0, screenSize().width(), viewHeight() - m_viBottom->height());
        break;
    case 1:
    case 2:
        showWholePage();
        break;
    default:
        // A kind this screen does not know keeps the layout of the question before.
        break;
    }
}

void TeacherAskBoard::loadPage(const QString &path, const QString &questionRecordId)
{
    m_myWebView->load(SchoolPage::address(path, kQuestionRecordId, questionRecordId));
}

void TeacherAskBoard::showWholePage()
{
    m_myWebView->setGeometry(0, 0, screenSize().width(), viewHeight());
    m_viBottom->hide();
}

void TeacherAskBoard::touchSendBtn()
{
    // Only an empty answer is refused: blanks may be what the student means to send.
    const QString answer = m_textView->text();
    if (answer.isEmpty()) {
        TipsCenter::instance().presentFailureTips(QStringLiteral("请输入内容"));
        return;
    }
    SchoolRequest::authPost(this, kSavePath, kSaveTag)
        .param(kQuestionRecordId, m_dictQuestion.text(kQuestionRecordId))
        .param(QStringLiteral("answerContent"), answer)
        .send();
    TipsCenter::instance().presentLoadingTips(QStringLiteral("正在提交"));
}

void TeacherAskBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, true});
    if (!reply.isSuccess() || reply.tag != kSaveTag)
        return;
    showWholePage();
    loadPage(kResultPath, reply.envelope.resultRecord().text(kQuestionRecordId));
}

// The page follows the keyboard only while the answer bar shows: once the answer is saved the bar is
// hidden and its input gives up the keyboard, and the result page keeps the whole view.
void TeacherAskBoard::keyboardWillShow(const QRect &frame)
{
    moveBar(viewHeight() - frame.height() - m_viBottom->height());
}

void TeacherAskBoard::keyboardWillHide()
{
    moveBar(viewHeight() - m_viBottom->height());
}

void TeacherAskBoard::moveBar(int barY)
{
    const QRect barFrom = m_viBottom->geometry();
    const QRect barTo(0, barY, screenSize().width(), barFrom.height());
    const QRect pageFrom = m_myWebView->geometry();
    const QRect pageTo(0, 0, screenSize().width(), barY);
    // A keyboard that takes no room (the desktop's) moves nothing, and what does not move must not
    // hold the window: the press on 发送 that takes the focus from the input would lose its click.
    if (barFrom == barTo && (pageFrom == pageTo || m_viBottom->isHidden()))
        return;
    const QPointer<QWidget> bar = m_viBottom;
    const QPointer<WebView> page = m_myWebView;
    const auto between = [](const QRect &from, const QRect &to, qreal progress) {
        const auto at = [progress](int a, int b) { return a + qRound((b - a) * progress); };
        return QRect(at(from.x(), to.x()), at(from.y(), to.y()), at(from.width(), to.width()),
                     at(from.height(), to.height()));
    };
    ClockAnimation::start(this, kKeyboardMoveMs, [=](qreal progress) {
        if (bar)
            bar->setGeometry(between(barFrom, barTo, progress));
        if (page && bar && !bar->isHidden())
            page->setGeometry(between(pageFrom, pageTo, progress));
    });
}

void TeacherAskBoard::textViewWillChangeHeight(int height)
{
    // The bar grows upwards with the input; the buttons stay at its bottom.
    const int change = m_textView->height() - height;
    QRect bar = m_viBottom->geometry();
    bar.setTop(bar.top() + change);
    m_viBottom->setGeometry(bar);
    for (QWidget *button : {static_cast<QWidget *>(m_btnPhoto), static_cast<QWidget *>(m_btnSend)}) {
        const int bottomGap = button == m_btnSend ? kAskInputMargin : 0;
        button->move(button->x(), bar.height() - button->height() - bottomGap);
    }
}
