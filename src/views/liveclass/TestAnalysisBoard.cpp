/*
 * Sends the test statistics request when the views are created, keeps the reply's result list and
 * feeds it to the table one fixed-height TestAnalysisCell per course. Picking a row builds the
 * test detail screen with that row's record as dictTest and pushes it onto the root stack. Replies
 * with other tags and rows out of range change nothing.
 */
#include "views/liveclass/TestAnalysisBoard.h"

#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "views/liveclass/TestAnalysisCell.h"

TestAnalysisBoard::TestAnalysisBoard(QWidget *parent) : BaseBoard(parent)
{
    // The table exists from the start: the tab sizes it as soon as it has embedded the scene.
    m_myScrollView = new ListView(this);
    m_myScrollView->setGeometry(QRect(QPoint(), screenSize()));
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAccessibleName(QStringLiteral("测验统计"));
    m_myScrollView->setDataSource(this);
    // Each CREATE_VIEWS event sends one statistics request, and the reply comes back through
    // handleRequest.
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { SchoolRequest::authPost(this, kStatsPath, kStatsTag).send(); });
}

void TestAnalysisBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, false});
    // This screen sends only kStatsTag, so every other tag is ignored.
    if (reply.tag != kStatsTag)
        return;
    // NothingFound is tested before success: it shows a tip and leaves the previous rows as they
    // were.
    if (reply.kind == ReplyKind::NothingFound) {
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
    } else if (reply.isSuccess()) {
        // The whole list is replaced before the reload, so the row count and the cells come from
        // the same reply.
        m_arrayExam = reply.envelope.resultList();
        m_myScrollView->reloadData();
    }
}

int TestAnalysisBoard::numberOfRows(ListView *)
{
    return m_arrayExam.size();
}

int TestAnalysisBoard::heightOfRow(ListView *, int)
{
    return TestAnalysisCell::kHeight;
}

QWidget *TestAnalysisBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    // If the reused widget is missing or is another kind, a new cell is made; in both cases the
    // row's record is loaded into it.
    auto *cell = qobject_cast<TestAnalysisCell *>(reused);
    if (!cell)
        cell = new TestAnalysisCell;
    cell->loadContent(m_arrayExam.at(row));
    return cell;
}

void TestAnalysisBoard::didSelectRow(ListView *, int row)
{
    // Drops a selection of a row the list no longer holds, for example after a reload that
    // returned fewer courses.
    if (row < 0 || row >= m_arrayExam.size())
        return;
    // The detail opens on the root stack, over the main screen. If there is no root stack or the
    // factory makes no screen, nothing happens.
    ScreenStack *root = ScreenStack::named(SceneFactory::kRootStack);
    if (!root)
        return;
    auto *tests = SceneFactory::make<Screen>(SceneFactory::kMain, SceneNames::TestDetailAnalysisBoard,
                                             {{"dictTest", QVariant::fromValue<Record>(m_arrayExam.at(row))}});
    if (tests)
        root->push(tests, true);
}
