/*
 * Shows the tests of the course held in dictTest. On CREATE_VIEWS it posts that course's courseId
 * and fills its table from the reply's result list, one TestDetailAnalysisCell per test. Picking a
 * row goes through the answerCard segue, which pushes the answer card for that test's examRecordId
 * onto this screen's own stack.
 */
#include "views/liveclass/TestDetailAnalysisBoard.h"

#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "views/liveclass/TestDetailAnalysisCell.h"

TestDetailAnalysisBoard::TestDetailAnalysisBoard(QWidget *parent) : BaseBoard(parent)
{
    const QSize screen = screenSize();
    m_myScrollView = new ListView(this);
    // The table stops kBarsHeight (64) short of the screen's height, leaving room for the bar this
    // screen shows.
    m_myScrollView->setGeometry(0, 0, screen.width(), screen.height() - kBarsHeight);
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAccessibleName(QStringLiteral("课程统计"));
    m_myScrollView->setDataSource(this);
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    // Pushed over the main screen, whose stack hides the bar.
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        // A screen that is on no stack leaves the bar alone.
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
}

void TestDetailAnalysisBoard::createViews()
{
    showNaviBar();
    setTitle(QStringLiteral("课程统计"));
    // courseId is read at view creation, so dictTest must hold the course before CREATE_VIEWS.
    SchoolRequest::authPost(this, kTestsPath, kTestsTag)
        .param(QStringLiteral("courseId"), m_dictTest.text(QStringLiteral("courseId")))
        .send();
    showBackBtn();
}

void TestDetailAnalysisBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, false});
    if (reply.tag != kTestsTag)
        return;
    // NothingFound shows a tip and keeps the rows already shown; only a successful reply replaces
    // the list.
    if (reply.kind == ReplyKind::NothingFound) {
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
    } else if (reply.isSuccess()) {
        m_arrayAnalysis = reply.envelope.resultList();
        m_myScrollView->reloadData();
    }
}

int TestDetailAnalysisBoard::numberOfRows(ListView *)
{
    return m_arrayAnalysis.size();
}

int TestDetailAnalysisBoard::heightOfRow(ListView *, int)
{
    return TestDetailAnalysisCell::kHeight;
}

QWidget *TestDetailAnalysisBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    // If the reused widget is missing or is another kind, a new cell is made; the row's record is
    // loaded in both cases.
    auto *cell = qobject_cast<TestDetailAnalysisCell *>(reused);
    if (!cell)
        cell = new TestDetailAnalysisCell;
    cell->loadContent(m_arrayAnalysis.at(row));
    return cell;
}

void TestDetailAnalysisBoard::didSelectRow(ListView *, int row)
{
    // Selection goes through performSegue, which does the bounds check and the stack check.
    performSegue(kAnswerCardSegue, row);
}

void TestDetailAnalysisBoard::performSegue(const QString &identifier, int row)
{
    // Any other identifier, or a row no longer in the list, does nothing.
    if (identifier != kAnswerCardSegue || row < 0 || row >= m_arrayAnalysis.size())
        return;
    // The card is pushed onto this screen's own stack, not the root stack the statistics board
    // uses.
    ScreenStack *own = stack();
    if (!own)
        return;
    // The card receives only the test's examRecordId, taken as text from the row's record.
    auto *card = SceneFactory::make<Screen>(
        SceneFactory::kMain, SceneNames::AnswerCardBoard,
        {{"examRecordId", m_arrayAnalysis.at(row).text(QStringLiteral("examRecordId"))}});
    if (card)
        own->push(card, true);
}
