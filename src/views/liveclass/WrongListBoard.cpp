/*
 * Lists the tests with wrong answers under their courses' headings. One request goes out on
 * CREATE_VIEWS, and a successful reply's result list becomes m_arrayError. groupsArrived flattens
 * that list into m_rows: a heading pair (group, -1), followed by one (group, test) pair per test.
 * Every ListDataSource call reads its row through that table, so headings and tests differ in
 * height, reuse kind and widget, and only a test opens ErrorExplainBoard with its examRecordId.
 */
#include "views/liveclass/WrongListBoard.h"

#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/SceneFactory.h"
#include "platform/TipsCenter.h"
#include "views/liveclass/WrongCell.h"

namespace {
const QString kHeadingKind = QStringLiteral("heading");
const QString kTests = QStringLiteral("errorQuestionData");
}

WrongListBoard::WrongListBoard(QWidget *parent) : BaseBoard(parent)
{
    // The table exists from the start: the tab sizes it as soon as it has embedded the scene.
    m_myScrollView = new ListView(this);
    m_myScrollView->setGeometry(QRect(QPoint(), screenSize()));
    m_myScrollView->setFrameShape(QFrame::NoFrame);
    m_myScrollView->setAccessibleName(QStringLiteral("我的错题"));
    m_myScrollView->setDataSource(this);
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { SchoolRequest::authPost(this, kWrongPath, kWrongTag).send(); });
}

void WrongListBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, false});
    if (reply.tag != kWrongTag)
        return;
    // NothingFound shows a tip and keeps the earlier rows; any other unsuccessful reply keeps them
    // as well.
    if (reply.kind == ReplyKind::NothingFound)
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
    else if (reply.isSuccess())
        groupsArrived(reply.envelope.resultList());
}

void WrongListBoard::groupsArrived(const RecordList &groups)
{
    m_arrayError = groups;
    m_rows.clear();
    for (int g = 0; g < groups.size(); ++g) {
        // Two courses with 2 and 1 tests give five rows: (0,-1), (0,0), (0,1), (1,-1), (1,0).
        m_rows.append({g, -1});
        const int tests = groups.at(g).list(kTests).size();
        for (int t = 0; t < tests; ++t)
            m_rows.append({g, t});
    }
    m_myScrollView->reloadData();
}

int WrongListBoard::headingRow(int group) const
{
    // indexOf returns -1 for a group with no heading pair, such as one past the last course.
    return int(m_rows.indexOf(QPair<int, int>(group, -1)));
}

int WrongListBoard::numberOfRows(ListView *)
{
    return int(m_rows.size());
}

int WrongListBoard::heightOfRow(ListView *, int row)
{
    return m_rows.at(row).second < 0 ? WrongSectionHeader::kHeight : WrongCell::kHeight;
}

QString WrongListBoard::kindOfRow(ListView *, int row)
{
    return m_rows.at(row).second < 0 ? kHeadingKind : WrongCell::kReuseIdentifier;
}

QWidget *WrongListBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    const auto [group, test] = m_rows.at(row);
    const Record course = m_arrayError.at(group);
    if (test < 0) {
        auto *heading = qobject_cast<WrongSectionHeader *>(reused);
        // qobject_cast gives null when there is no widget or it is of another class; a new header
        // then takes the board's current width.
        if (!heading)
            heading = new WrongSectionHeader(width());
        heading->setCourseName(course.text(QStringLiteral("courseName")));
        return heading;
    }
    auto *cell = qobject_cast<WrongCell *>(reused);
    if (!cell)
        cell = new WrongCell;
    cell->loadContent(course.list(kTests).at(test));
    return cell;
}

bool WrongListBoard::isRowStop(ListView *, int row)
{
    return row >= 0 && row < m_rows.size() && m_rows.at(row).second >= 0;
}

void WrongListBoard::didSelectRow(ListView *, int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const auto [group, test] = m_rows.at(row);
    // A heading only names its course.
    if (test < 0)
        return;
    // Both indices came from m_rows, which was built from this same m_arrayError.
    const Record wrong = m_arrayError.at(group).list(kTests).at(test);
    SceneFactory::pushOnRoot(SceneNames::ErrorExplainBoard,
                             {{"examRecordId", wrong.text(QStringLiteral("examRecordId"))}});
}
