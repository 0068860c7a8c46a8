/*
 * Tests the answer card screen against a fake school server set up by ClassroomBench: each test
 * sets the card reply, pushes a board with `open()` or the scene factory, waits for its replies,
 * then checks the request, the summary labels, the question grid and what the buttons open.
 * `init()` gives every test a default three-question reply, which a test overrides before opening
 * a board. `cleanup()` closes any alert, pops back to the first screen, clears recorded requests
 * and tips, and pauses, so that each test starts from the same state.
 */
#include "core/SceneNames.h"
#include "platform/AlertPopup.h"
#include "platform/ImageStore.h"
#include "platform/ListView.h"
#include "platform/NavBar.h"
#include "platform/SceneFactory.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "platform/WebView.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/classroom/ClassroomBench.h"
#include "views/liveclass/AnswerAnalysisBoard.h"
#include "views/liveclass/AnswerCardBoard.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

namespace {

// Path under which the fake server answers the board's card request; `setReply` and `requests`
// both key on it.
const QString kCard = ClassroomBench::path(AnswerCardBoard::kCardPath);
// Frame of the question grid before any reply lays it out, as checked when there are no questions
// or the reply fails; filled grids keep its y of 222 and take their own height.
const QRect kLaidOutGrid(0, 222, 320, 60);

// Flags cycle 0, 1, 2 and record ids run a0, a1, …, so question n's explanation address ends in
// `answerRecordId=a`n.
QJsonArray items(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"answerFlag", i % 3}, {"answerRecordId", QStringLiteral("a%1").arg(i)}});
    return list;
}

// A successful card reply; only `costTime` varies between tests, defaulting to the text "12".
QJsonObject card(const QJsonArray &questions, const QJsonValue &costTime = QStringLiteral("12"))
{
    return QJsonObject{{"examName", QStringLiteral("第三章测验")}, {"currTime", "2026-12-14 09:30"},
                       {"stuName", QStringLiteral("小明")},        {"costTime", costTime},
                       {"completeNum", "9"},                       {"questionNum", "10"},
                       {"correctNum", "8"},                        {"questionDetail", questions}};
}

} // namespace

// The answer card: its one request, the summary, the grid of marked questions and the explanation
// pages its buttons open.
class TestAnswerCardBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every test relies on the bench's server, window and screen stack, so none can run
        // without it.
        QVERIFY(m_bench.isReady());
        WebView::setEngineHeld(true);
    }

    void init() { m_bench.server.setReply(kCard, FakeReply::envelope(card(items(3)))); }

    void cleanup()
    {
        // Answers an alert left open by a failed reply, so that it does not sit over the next
        // test's screens.
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        // Returns the stack to its first screen without animation, which is why an explanation
        // screen is at depth 3 (first, card, explanation).
        m_bench.root->popToFirst(false);
        // Request counts are per test: `asksOnceAndShowsTheSummary` expects exactly one card
        // request.
        m_bench.server.clearRequests();
        TipsCenter::instance().dismissTips();
        // The next test's presses come after a pause, not into what this one's last press held.
        pauseForInput(m_bench.window.get());
    }

    // The cost time arrives as text, as a number, as the text "null" or as JSON null; both nulls
    // show 0 minutes.
    void asksOnceAndShowsTheSummary_data()
    {
        QTest::addColumn<QJsonValue>("costTime");
        QTest::addColumn<QString>("shown");
        QTest::newRow("minutes") << QJsonValue("12") << "12分钟";
        QTest::newRow("number") << QJsonValue(7) << "7分钟";
        QTest::newRow("text null") << QJsonValue("null") << "0分钟";
        QTest::newRow("json null") << QJsonValue(QJsonValue::Null) << "0分钟";
    }

    void asksOnceAndShowsTheSummary()
    {
        QFETCH(QJsonValue, costTime);
        QFETCH(QString, shown);
        m_bench.server.setReply(kCard, FakeReply::envelope(card(items(3), costTime)));
        AnswerCardBoard *board = open(QStringLiteral("E1"));

        const auto sent = m_bench.server.requests(kCard);
        QCOMPARE(sent.size(), 1);
        // The field names are compared as an ordered list, so the request carries exactly these
        // two fields in this order.
        QCOMPARE(sent.first().fieldNames(), (QStringList{"id", "examRecordId"}));
        QCOMPARE(sent.first().field("id"), QStringLiteral("1024"));
        QCOMPARE(sent.first().field("examRecordId"), QStringLiteral("E1"));
        QCOMPARE(sent.first().header("sessionId"), QByteArray("SESSION-1"));
        QCOMPARE(board->title(), QStringLiteral("答题卡"));
        QCOMPARE(board->lbClassName()->text(), QStringLiteral("名称:第三章测验"));
        QCOMPARE(board->lbTime()->text(), QStringLiteral("时间:2026-12-14 09:30"));
        QCOMPARE(board->lbName()->text(), QStringLiteral("姓名:小明"));
        QCOMPARE(board->lbCostTime()->text(), shown);
        QCOMPARE(board->lbNum()->text(), QStringLiteral("9/10道"));
        QCOMPARE(board->lbRight()->text() + board->lbCount()->text(), QStringLiteral("8道/10道"));
        // The number right starts where the values above it start, and "道/10道" follows it at once.
        const auto textLeft = [](TextLabel *label) {
            // Free space is the label width less the text's advance; for a right-aligned label 100
            // wide holding text 40 wide, the text starts at x + 60, and for a centred one at x +
            // 30.
            const int free = label->width() - label->fontMetrics().horizontalAdvance(label->text());
            const Qt::Alignment align = label->alignment();
            return label->x() + (align & Qt::AlignRight ? free : align & Qt::AlignHCenter ? free / 2 : 0);
        };
        QCOMPARE(textLeft(board->lbRight()), textLeft(board->lbNum()));
        QCOMPARE(textLeft(board->lbCostTime()), textLeft(board->lbNum()));
        // The total count label must start exactly one "8" advance after the number right, so the
        // two labels read as one line of text.
        QCOMPARE(textLeft(board->lbCount()),
                 textLeft(board->lbRight()) + board->lbRight()->fontMetrics().horizontalAdvance(QStringLiteral("8")));
        // A good reply leaves no tip showing.
        QCOMPARE(TipsCenter::instance().currentText(), QString());
    }

    void gridFiveToARow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QRect>("last");
        QTest::addColumn<int>("gridHeight");
        // Buttons are 56 by 33, with columns 56 apart from x 20 and rows 33 apart from y 10, so
        // one row gives a grid 10 + 33 + 10 = 53 high.
        QTest::newRow("one") << 1 << QRect(20, 10, 56, 33) << 53;
        QTest::newRow("a full row") << 5 << QRect(244, 10, 56, 33) << 53;
        QTest::newRow("six start a second row") << 6 << QRect(20, 43, 56, 33) << 86;
        // Eleven buttons need three rows; the eleventh is the first of row three, at y 10 + 2 × 33
        // = 76, and the grid is 10 + 99 + 10 = 119 high.
        QTest::newRow("eleven make three rows") << 11 << QRect(20, 76, 56, 33) << 119;
    }

    void gridFiveToARow()
    {
        QFETCH(int, count);
        QFETCH(QRect, last);
        QFETCH(int, gridHeight);
        m_bench.server.setReply(kCard, FakeReply::envelope(card(items(count))));
        AnswerCardBoard *board = open(QStringLiteral("E1"));

        QCOMPARE(board->questionButtons().size(), count);
        QPushButton *button = board->questionButtons().last();
        QCOMPARE(button->parentWidget(), board->bottomView());
        QCOMPARE(button->geometry(), last);
        QCOMPARE(board->bottomView()->geometry(), QRect(0, kLaidOutGrid.y(), 320, gridHeight));
        // The scroll content ends at the grid's bottom, e.g. 222 + 53 = 275 for one row.
        QCOMPARE(board->myScrollView()->contentSize(), QSize(320, kLaidOutGrid.y() + gridHeight));
        // The number stands just left of the mark in the middle.
        auto *number = button->findChild<TextLabel *>();
        QVERIFY(number);
        QCOMPARE(number->text(), QStringLiteral("%1.").arg(count));
        // The number label spans from the button's left edge to 13 short of its middle, 56 / 2 −
        // 13 = 15 wide, and the check below proves the number fits in it.
        QCOMPARE(number->geometry(), QRect(0, 0, 56 / 2 - 13, 33));
        QVERIFY(QFontMetrics(number->font()).horizontalAdvance(number->text()) <= number->width());
    }

    void noQuestionsLeaveTheLaidOutGrid()
    {
        m_bench.server.setReply(kCard, FakeReply::envelope(card(QJsonArray())));
        AnswerCardBoard *board = open(QStringLiteral("E1"));
        QCOMPARE(board->lbClassName()->text(), QStringLiteral("名称:第三章测验"));
        QVERIFY(board->bottomView()->findChildren<QPushButton *>().isEmpty());
        QCOMPARE(board->bottomView()->geometry(), kLaidOutGrid);
        // `QRect::bottom()` is y + height − 1, so the +1 makes the content end at 222 + 60 = 282.
        QCOMPARE(board->myScrollView()->contentSize(), QSize(320, kLaidOutGrid.bottom() + 1));
    }

    void keyboardScrollsTheLongGrid()
    {
        // Eighty questions make sixteen rows, far taller than the viewport.
        m_bench.server.setReply(kCard, FakeReply::envelope(card(items(80))));
        AnswerCardBoard *board = open(QStringLiteral("E1"));
        ListView *scroll = board->myScrollView();
        QCOMPARE(scroll->contentOffset(), QPoint(0, 0));
        const auto inView = [scroll](QWidget *control) {
            // Maps the control into the scroll content and checks it against the visible
            // rectangle, which starts at the content offset.
            const QRect area(control->mapTo(scroll->contentView(), QPoint()), control->size());
            return QRect(scroll->contentOffset(), scroll->viewport()->size()).contains(area);
        };
        QPushButton *last = board->questionButtons().last();
        QVERIFY(!inView(last));
        // Giving focus by Tab must scroll the last button into view; Backtab to the whole-test
        // button must scroll back up to it.
        last->setFocus(Qt::TabFocusReason);
        QVERIFY(inView(last));
        board->btnAllParser()->setFocus(Qt::BacktabFocusReason);
        QVERIFY(inView(board->btnAllParser()));
    }

    void flagsMarkTheQuestions_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("accessibleName");
        QTest::newRow("right") << QJsonObject{{"answerFlag", 1}} << "check_right" << "第1题 正确";
        QTest::newRow("wrong") << QJsonObject{{"answerFlag", 0}} << "fork" << "第1题 错误";
        QTest::newRow("grey") << QJsonObject{{"answerFlag", 2}} << "gray" << "第1题 未作答";
        // A flag given as the text "1" counts as 1, a missing flag counts as wrong, and an unknown
        // flag gets no icon and no status in its accessible name.
        QTest::newRow("right as text") << QJsonObject{{"answerFlag", "1"}} << "check_right" << "第1题 正确";
        QTest::newRow("missing reads as wrong") << QJsonObject{} << "fork" << "第1题 错误";
        QTest::newRow("unknown shows no mark") << QJsonObject{{"answerFlag", 3}} << "" << "第1题";
    }

    void flagsMarkTheQuestions()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, image);
        QFETCH(QString, accessibleName);
        m_bench.server.setReply(kCard, FakeReply::envelope(card(QJsonArray{item})));
        AnswerCardBoard *board = open(QStringLiteral("E1"));

        QCOMPARE(board->questionButtons().size(), 1);
        QPushButton *button = board->questionButtons().first();
        // A button has an icon exactly when a mark is expected.
        QCOMPARE(button->icon().isNull(), image.isEmpty());
        if (!image.isEmpty()) {
            QVERIFY(ImageStore::exists(image));
            // Icons are compared as 18-pixel images, because icon objects themselves do not
            // compare by content.
            QCOMPARE(button->icon().pixmap(18).toImage(), ImageStore::icon(image).pixmap(18).toImage());
        }
        QCOMPARE(button->accessibleName(), accessibleName);
    }

    void buttonsOpenTheirExplanations_data()
    {
        QTest::addColumn<QString>("examRecordId");
        QTest::addColumn<QString>("touch");
        QTest::addColumn<QString>("address");
        QTest::newRow("first question") << "E1" << "question 0"
                                        << "app/exam/stu_get_exam_explain.action?machineType=phone&examRecordId=E1"
                                           "&id=1024&answerRecordId=a0";
        QTest::newRow("third question") << "E1" << "question 2"
                                        << "app/exam/stu_get_exam_explain.action?machineType=phone&examRecordId=E1"
                                           "&id=1024&answerRecordId=a2";
        QTest::newRow("whole test") << "E1" << "all"
                                    << "app/exam/stu_get_exam_explain.action?machineType=phone&examRecordId=E1&id=1024";
        QTest::newRow("wrong answers") << "E1" << "errors"
                                       << "app/exam/stu_get_exam_error_explain.action?machineType=phone"
                                          "&examRecordId=E1&id=1024";
        // An exam record id containing `&` and `=` must be encoded as `%26` and `%3D`, so it stays
        // one field and cannot add an `id`.
        QTest::newRow("id that tries to add a field") << "E1&id=7" << "errors"
                                                      << "app/exam/stu_get_exam_error_explain.action?machineType=phone"
                                                         "&examRecordId=E1%26id%3D7&id=1024";
    }

    void buttonsOpenTheirExplanations()
    {
        QFETCH(QString, examRecordId);
        QFETCH(QString, touch);
        QFETCH(QString, address);
        AnswerCardBoard *board = open(examRecordId);

        // "question 2" picks button 2 through the digit that ends the text, which is the third
        // question.
        QPushButton *button = touch == QLatin1String("all")      ? board->btnAllParser()
                              : touch == QLatin1String("errors") ? board->btnAllError()
                                                                  : board->questionButtons().at(touch.back().digitValue());
        QTest::mouseClick(button, Qt::LeftButton);
        auto *analysis = qobject_cast<AnswerAnalysisBoard *>(m_bench.root->top());
        QVERIFY(analysis);
        QCOMPARE(m_bench.root->depth(), 3);
        QCOMPARE(analysis->title(), QStringLiteral("答题解析"));
        QCOMPARE(analysis->navItems().leftImage, QStringLiteral("navi_back"));
        // The explanation page fills the full width and the height less 64.
        QCOMPARE(analysis->webView()->geometry(), QRect(0, 0, 320, 568 - 64));
        QCOMPARE(analysis->webView()->requestedUrl().toString(QUrl::FullyEncoded),
                 m_bench.server.url(ClassroomBench::path(address)));
    }

    void onlineEntryHasNoWayBack_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("leftImage");
        QTest::newRow("end of an online test") << true << "";
        QTest::newRow("a course's test list") << false << "navi_back";
    }

    void onlineEntryHasNoWayBack()
    {
        QFETCH(bool, online);
        QFETCH(QString, leftImage);
        // As the online test screen makes it.
        auto *board = SceneFactory::make<AnswerCardBoard>(SceneFactory::kMain, SceneNames::AnswerCardBoard,
                                                          {{"examRecordId", QStringLiteral("E9")}, {"isOnlineEnter", online}});
        QVERIFY(board);
        m_bench.root->push(board, false);
        ClassroomBench::waitForReplies(board);
        QCOMPARE(board->navItems().leftImage, leftImage);
        // Coming from an online test, the navigation bar's back button is hidden.
        QCOMPARE(m_bench.root->navBar()->leftButton()->isVisibleTo(m_bench.root), !online);
        QCOMPARE(m_bench.server.requests(kCard).first().field("examRecordId"), QStringLiteral("E9"));
    }

    void failedRepliesLeaveTheCardAsLaidOut_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QString>("tip");
        // A dropped connection shows the network alert, error code 2 with no message shows the
        // "nothing found" tip, and code 1 shows nothing even though it has a message.
        QTest::newRow("network") << FakeReply::dropped() << true << "";
        QTest::newRow("nothing found") << FakeReply::failure(2, QString()) << false << "没有更多查询结果";
        QTest::newRow("refused, silently") << FakeReply::failure(1, QStringLiteral("出错")) << false << "";
    }

    void failedRepliesLeaveTheCardAsLaidOut()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, alert);
        QFETCH(QString, tip);
        m_bench.server.setReply(kCard, reply);
        AnswerCardBoard *board = open(QStringLiteral("E1"));
        QCOMPARE(bool(AlertPopup::current()), alert);
        if (alert)
            QCOMPARE(AlertPopup::current()->message(), kNetworkAlertText);
        QCOMPARE(TipsCenter::instance().currentText(), tip);
        // A failed reply fills nothing: the labels stay empty and the grid keeps its laid-out
        // frame.
        QCOMPARE(board->lbClassName()->text(), QString());
        QVERIFY(board->questionButtons().isEmpty());
        QCOMPARE(board->bottomView()->geometry(), kLaidOutGrid);
    }

private:
    AnswerCardBoard *open(const QString &examRecordId)
    {
        // The record id is set before the push, and the wait returns only once the board's replies
        // have arrived, so callers see the filled card.
        auto *board = new AnswerCardBoard;
        board->setExamRecordId(examRecordId);
        m_bench.root->push(board, false);
        ClassroomBench::waitForReplies(board);
        return board;
    }

    TestHome m_home;
    ClassroomBench m_bench;
};

QTEST_MAIN(TestAnswerCardBoard)
#include "tst_answercardboard.moc"
