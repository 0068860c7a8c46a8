/*
 * Shows one test attempt's answer card. The constructor lays out the fixed labels, the two
 * explanation buttons and an empty grid container inside a scroll view. On CREATE_VIEWS it
 * requests the card by examRecordId. handleRequest hands a successful reply with kCardTag to
 * showCard, which fills the labels and rebuilds one grid button per question. Each question button
 * and both explanation buttons push a new AnswerAnalysisBoard carrying examRecordId. A focus
 * filter on those buttons scrolls the focused one into view. examRecordId and isOnlineEnter must
 * be set before CREATE_VIEWS.
 */
#include "views/liveclass/AnswerCardBoard.h"

#include "core/FaceText.h"
#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/ImageStore.h"
#include "platform/ListView.h"
#include "platform/ScreenStack.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "views/liveclass/AnswerAnalysisBoard.h"
#include "widgets/BaseLabel.h"
#include "widgets/UiConstants.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPushButton>

namespace {

const QColor kNumberGrey(0x9D, 0x9D, 0x9D);
// Where the scene lays out the grid's container before any question is known.
const QRect kLaidOutGrid(0, 222, 320, 60);

// The focus border makes the button holding keyboard focus visible.
const QString kButtonStyle = QStringLiteral(
    "QPushButton { color: white; font-size: 15px; background: rgb(75, 172, 64); border: none; border-radius: 4px; }"
    "QPushButton:pressed { background: rgb(58, 140, 49); }"
    "QPushButton:focus { border: 2px solid rgb(40, 100, 34); }");
const QString kQuestionStyle = QStringLiteral(
    "QPushButton { background: transparent; border: none; }"
    "QPushButton:focus { border: 1px solid rgb(69, 168, 30); border-radius: 3px; }");

// Makes an empty TextLabel in the system font at the given size and places it at frame.
TextLabel *label(const QRect &frame, int size, const QColor &color, QWidget *parent,
                 Qt::Alignment alignment = Qt::AlignLeft)
{
    TextLabel *made = BaseLabel::initLabel(QString(), FaceText::systemFont(size), color, alignment, parent);
    made->setGeometry(frame);
    return made;
}

// The number's place ends just left of the mark and is narrow: from the tenth question on, the
// number shrinks until it fits rather than lose its first digit.
void fitNumber(TextLabel *number)
{
    // The number's place is k / 2 - 13 wide: on a 320-wide screen, k is 56, so the place is 15
    // pixels. The font shrinks one pixel at a time and stops at 8 even if the text still does not
    // fit.
    constexpr int kSmallest = 8;
    QFont font = number->font();
    while (font.pixelSize() > kSmallest
           && QFontMetrics(font).horizontalAdvance(number->text()) > number->width())
        font.setPixelSize(font.pixelSize() - 1);
    number->setFont(font);
}

// Spoken marks for the same answerFlag values that imageForFlag maps to pictures. An unknown flag
// gets no mark.
QString markName(int flag)
{
    switch (flag) {
    case 1:
        return QStringLiteral("正确");
    case 0:
        return QStringLiteral("错误");
    case 2:
        return QStringLiteral("未作答");
    default:
        return QString();
    }
}

// Where the values of "用时", "完成" and "答对" start.
constexpr int kValueLeft = 80;

} // namespace

// Laying out here gives every accessor a widget before any event arrives. Only the card's data
// waits for CREATE_VIEWS.
AnswerCardBoard::AnswerCardBoard(QWidget *parent) : BaseBoard(parent)
{
    // The scene's outlets exist as soon as it is made, as a storyboard's do.
    layoutScene();
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
}

void AnswerCardBoard::layoutScene()
{
    const QSize screen = screenSize();
    m_myScrollView = new ListView(this);
    // The list takes the screen height minus the navigation and status bars.
    m_myScrollView->setGeometry(0, 0, screen.width(), screen.height() - kBarsHeight);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAccessibleName(QStringLiteral("答题卡"));
    QWidget *content = m_myScrollView->contentView();

    QFont bold = FaceText::systemFont(17);
    bold.setBold(true);
    m_lbClassName = BaseLabel::initLabel(QString(), bold, Qt::black, Qt::AlignLeft, content);
    m_lbClassName->setGeometry(20, 12, 280, 26);
    m_lbTime = label(QRect(20, 42, 280, 20), 14, UiConstants::kTextGrey, content);
    m_lbName = label(QRect(20, 64, 280, 20), 14, UiConstants::kTextGrey, content);

    label(QRect(20, 96, 60, 22), 14, Qt::black, content)->setText(QStringLiteral("用时"));
    m_lbCostTime = label(QRect(kValueLeft, 96, 200, 22), 14, UiConstants::kTestGreen, content);
    label(QRect(20, 120, 60, 22), 14, Qt::black, content)->setText(QStringLiteral("完成"));
    m_lbNum = label(QRect(kValueLeft, 120, 200, 22), 14, UiConstants::kTestGreen, content);
    label(QRect(20, 144, 60, 22), 14, Qt::black, content)->setText(QStringLiteral("答对"));
    // The two read as one, "8" then "道/10道", the number where the values above start; both are
    // placed again when the number is known.
    m_lbRight = label(QRect(kValueLeft, 144, 30, 22), 14, UiConstants::kTestGreen, content);
    m_lbCount = label(QRect(kValueLeft + 30, 144, 170, 22), 14, UiConstants::kTextGrey, content);

    // The two buttons sit side by side, 20 to 152 and 168 to 300, matching the 320-wide grid
    // placeholder.
    m_btnAllParser = new QPushButton(QStringLiteral("全部解析"), content);
    m_btnAllParser->setGeometry(20, 176, 132, 34);
    m_btnAllError = new QPushButton(QStringLiteral("错题解析"), content);
    m_btnAllError->setGeometry(168, 176, 132, 34);
    for (QPushButton *button : {m_btnAllParser, m_btnAllError}) {
        button->setStyleSheet(kButtonStyle);
        button->setCursor(Qt::PointingHandCursor);
    }
    // The filter watches these buttons for FocusIn, so reaching one with the keyboard scrolls it
    // into view.
    m_btnAllParser->installEventFilter(this);
    m_btnAllError->installEventFilter(this);
    connect(m_btnAllParser, &QPushButton::clicked, this, &AnswerCardBoard::touchAllParser);
    connect(m_btnAllError, &QPushButton::clicked, this, &AnswerCardBoard::touchAllError);

    m_bottomView = new QWidget(content);
    m_bottomView->setObjectName(QStringLiteral("bottomView"));
    m_bottomView->setAttribute(Qt::WA_StyledBackground, true);
    m_bottomView->setStyleSheet(QStringLiteral("#bottomView { background: white; }"));
    m_bottomView->setGeometry(kLaidOutGrid);
    // The content runs to the placeholder's bottom edge: 222 + 60 = 282 high. addQuestion enlarges
    // it once questions arrive.
    m_myScrollView->setContentSize(QSize(screen.width(), kLaidOutGrid.bottom() + 1));
}

void AnswerCardBoard::createViews()
{
    showNaviBar();
    setTitle(QStringLiteral("答题卡"));
    // Opened at the end of an online test, the student stays until the teacher's next push.
    if (!m_isOnlineEnter)
        showBackBtn();
    // The tag is how handleRequest tells this reply apart from any other.
    SchoolRequest::authPost(this, kCardPath, kCardTag).param(QStringLiteral("examRecordId"), m_examRecordId).send();
}

QString AnswerCardBoard::imageForFlag(int flag)
{
    switch (flag) {
    case 2:
        return QStringLiteral("gray");
    case 1:
        return QStringLiteral("check_right");
    case 0:
        return QStringLiteral("fork");
    default:
        return QString();
    }
}

QString AnswerCardBoard::costTimeText(const QString &costTime)
{
    // Both "null" and "" become "0分钟". "12" becomes "12分钟".
    return (costTime == QLatin1String("null") || costTime.isEmpty() ? QStringLiteral("0") : costTime)
           + QStringLiteral("分钟");
}

void AnswerCardBoard::handleRequest(HttpRequest &request)
{
    // The card shows no busy tip, so a reply has none to dismiss.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, false});
    // Replies with any other tag are ignored.
    if (reply.tag != kCardTag)
        return;
    // Any other failed reply leaves the labels as they were laid out, empty.
    if (reply.kind == ReplyKind::NothingFound)
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
    else if (reply.isSuccess())
        showCard(reply.envelope.resultRecord());
}

void AnswerCardBoard::showCard(const Record &card)
{
    m_lbClassName->setText(QStringLiteral("名称:") + card.text(QStringLiteral("examName")));
    m_lbTime->setText(QStringLiteral("时间:") + card.text(QStringLiteral("currTime")));
    m_lbName->setText(QStringLiteral("姓名:") + card.text(QStringLiteral("stuName")));
    m_lbCostTime->setText(costTimeText(card.text(QStringLiteral("costTime"))));
    // The total is used twice: in "done/total道" and in the count after the right answers.
    const QString all = card.text(QStringLiteral("questionNum"));
    m_lbNum->setText(QStringLiteral("%1/%2道").arg(card.text(QStringLiteral("completeNum")), all));
    m_lbRight->setText(card.text(QStringLiteral("correctNum")));
    m_lbCount->setText(QStringLiteral("道/%1道").arg(all));
    // The right-answer label shrinks to its text width and the count moves up against it. If the
    // number measures 9 pixels, the label spans 80 to 89 and the count starts at 89.
    const int rightWidth = m_lbRight->fontMetrics().horizontalAdvance(m_lbRight->text());
    m_lbRight->setGeometry(kValueLeft, m_lbRight->y(), rightWidth, m_lbRight->height());
    m_lbCount->move(kValueLeft + rightWidth, m_lbCount->y());

    m_questionDetail = card.list(QStringLiteral("questionDetail"));
    // One reply per card, but a grid drawn twice must not stack buttons.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    // The button index matches the index in m_questionDetail, which is what touchBtn looks up.
    for (int i = 0; i < m_questionDetail.size(); ++i)
        addQuestion(i, m_questionDetail.at(i));
}

void AnswerCardBoard::addQuestion(int index, const Record &item)
{
    const int screenWidth = screenSize().width();
    // k is the column width. On a 320-wide screen it is (320 - 40) / 5 = 56, so question index 7
    // lands in column 2, row 1, at (132, 43).
    const int k = (screenWidth - 2 * kMargin) / kPerRow;
    auto *button = new QPushButton(m_bottomView);
    button->setProperty("tag", index);
    button->setGeometry(kMargin + k * (index % kPerRow), kTop + kRowHeight * (index / kPerRow), k, kRowHeight);
    button->setStyleSheet(kQuestionStyle);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this, index] { touchBtn(index); });
    button->installEventFilter(this);

    // The grid container grows to the latest button's bottom plus 10, and the scroll content
    // follows it. With 12 questions, the last button's bottom edge is at 108, so the container is
    // 119 high and the content 341.
    m_bottomView->setGeometry(0, m_bottomView->y(), screenWidth, button->geometry().bottom() + 1 + 10);
    m_myScrollView->setContentSize(QSize(screenWidth, m_bottomView->geometry().bottom() + 1));

    // The number is right-aligned in the button's left part, ending 13 short of its middle.
    TextLabel *number = label(QRect(0, 0, k / 2 - 13, kRowHeight), 13, kNumberGrey, button, Qt::AlignRight);
    number->setText(QStringLiteral("%1.").arg(index + 1));
    fitNumber(number);

    const int flag = item.integer(QStringLiteral("answerFlag"));
    const QString image = imageForFlag(flag);
    // A flag with no picture leaves the button with no icon; only the number shows.
    if (!image.isEmpty()) {
        button->setIcon(ImageStore::icon(image));
        button->setIconSize(QSize(18, 18));
    }
    const QString mark = markName(flag);
    // A screen reader hears the question number, followed by its mark when the flag has one.
    button->setAccessibleName(mark.isEmpty() ? QStringLiteral("第%1题").arg(index + 1)
                                             : QStringLiteral("第%1题 %2").arg(index + 1).arg(mark));
    button->show();
    m_buttons.append(button);
}

bool AnswerCardBoard::eventFilter(QObject *watched, QEvent *event)
{
    // FocusIn on any watched button scrolls it into view. Every event still goes on to BaseBoard's
    // filter.
    if (event->type() == QEvent::FocusIn) {
        if (auto *control = qobject_cast<QWidget *>(watched))
            reveal(control);
    }
    return BaseBoard::eventFilter(watched, event);
}

// A long test's grid runs below the screen: a question reached by the keyboard is scrolled into view.
void AnswerCardBoard::reveal(QWidget *control)
{
    // The control's rectangle in the scroll content's coordinates, which is what the content
    // offset is measured in.
    const QRect area(control->mapTo(m_myScrollView->contentView(), QPoint()), control->size());
    const int visible = m_myScrollView->viewport()->height();
    QPoint offset = m_myScrollView->contentOffset();
    // Scrolls only as far as needed. A control above the view is brought to its top edge; one
    // below is brought to its bottom edge. With a view 416 high at offset 0, a control spanning
    // 500 to 533 moves the offset to 117.
    if (area.top() < offset.y())
        offset.setY(area.top());
    else if (area.bottom() + 1 > offset.y() + visible)
        offset.setY(area.bottom() + 1 - visible);
    m_myScrollView->setContentOffset(offset);
}

void AnswerCardBoard::touchBtn(int tag)
{
    // touchBtn is public, so a tag outside the question list is ignored.
    if (tag < 0 || tag >= m_questionDetail.size())
        return;
    openAnalysis(false, m_questionDetail.at(tag).text(QStringLiteral("answerRecordId")));
}

void AnswerCardBoard::touchAllParser()
{
    openAnalysis(false, QString());
}

void AnswerCardBoard::touchAllError()
{
    openAnalysis(true, QString());
}

void AnswerCardBoard::openAnalysis(bool isError, const QString &answerRecordId)
{
    ScreenStack *own = stack();
    // A board not on a stack has nowhere to push, so the tap does nothing.
    if (!own)
        return;
    // A new board is pushed for each tap. An empty answerRecordId makes it show the whole test, or
    // only the wrong answers when isError is set.
    auto *analysis = new AnswerAnalysisBoard;
    analysis->setIsError(isError);
    analysis->setAnswerRecordId(answerRecordId);
    analysis->setExamRecordId(m_examRecordId);
    own->push(analysis, true);
}
