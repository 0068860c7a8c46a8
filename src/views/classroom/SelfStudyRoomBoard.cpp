/*
 * Lets the student choose a first and a last teaching period and search for rooms free on the date
 * held in strDate. The period table is asked for once the views are created; until it arrives, the
 * begin and end buttons only show a tip. A single picker panel serves both buttons: m_isBegin
 * records which one opened it, and each row the wheel turns to is stored at once as the begin or
 * end period. The search reply is flattened into m_rows, a heading row per building followed by
 * its rooms, which the table's data-source methods read together with m_arrayClassRoom.
 */
#include "views/classroom/SelfStudyRoomBoard.h"

#include "ui_SelfStudyRoomBoard.h"

#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/ImageStore.h"
#include "platform/PickerWheel.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "widgets/PickerPanel.h"
#include "widgets/UiConstants.h"
#include "views/classroom/SelfStudyRoomCell.h"
#include "views/classroom/SelfStudyRoomHeading.h"

#include <QPointer>

namespace {
// Row kind for building headings; kindOfRow gives it to rows whose room index is -1, and the
// cell's reuse identifier to every other row.
const QString kHeadingKind = QStringLiteral("heading");
}

SelfStudyRoomBoard::SelfStudyRoomBoard(QWidget *parent)
    : BaseBoard(parent), m_ui(std::make_unique<Ui::SelfStudyRoomBoard>())
{
    // The scene's outlets exist as soon as it is made, as a storyboard's do; create-views sets them up.
    m_ui->setupUi(this);
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    // Each time the screen is about to appear, its own stack's navigation bar is shown again; with
    // no stack nothing is done.
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
    // OK and CANCEL both only close the panel, because the chosen period was already stored while
    // the wheel turned. LOCATION comes from a building heading and carries that heading's building
    // record on to the map screen.
    onSignals(kClass, [this](const UiSignal &signal) {
        const QString &name = signal.name();
        if (name == PICKVIEW_SHOW) {
            showPicker();
        } else if (name == PICKVIEW_OK || name == PICKVIEW_CANCEL) {
            closePicker();
        } else if (name == LOCATION) {
            SceneFactory::pushOnRoot(SceneNames::ClassRoomMapBoard,
                                     {{"classRoomDict", QVariant::fromValue<Record>(signal.object().value<Record>())}});
        }
    });
}

SelfStudyRoomBoard::~SelfStudyRoomBoard() = default;

QPushButton *SelfStudyRoomBoard::btnBegin() const { return m_ui->btnBegin; }
QPushButton *SelfStudyRoomBoard::btnEnd() const { return m_ui->btnEnd; }
QPushButton *SelfStudyRoomBoard::btnFilter() const { return m_ui->btnFilter; }
ListView *SelfStudyRoomBoard::myTableView() const { return m_ui->myTableView; }
QWidget *SelfStudyRoomBoard::filterView() const { return m_ui->filterView; }

PickerWheel *SelfStudyRoomBoard::pickView() const
{
    return m_customPicker ? m_customPicker->pickView() : nullptr;
}

void SelfStudyRoomBoard::createViews()
{
    showNaviBar();
    showBackBtn();
    setTitle(QStringLiteral("自习室"));
    // The period table is asked for once per screen; m_arrayTime stays empty until handleRequest
    // receives the kPeriodsTag reply.
    requestPeriods();
    createPickerView();

    m_ui->filterView->setAttribute(Qt::WA_StyledBackground, true);
    m_ui->btnBegin->setText(kUnchosen);
    m_ui->btnEnd->setText(kUnchosen);
    // Both buttons read "请选择" until a period is chosen: the captions above say which is which.
    for (QLabel *caption : {m_ui->beginCaption, m_ui->endCaption})
        caption->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent;")
                                   .arg(UiConstants::kTextGrey.name()));
    m_ui->btnFilter->setIcon(ImageStore::icon(QStringLiteral("home_search")));
    connect(m_ui->btnBegin, &QPushButton::clicked, this, &SelfStudyRoomBoard::touchBeginBtn);
    connect(m_ui->btnEnd, &QPushButton::clicked, this, &SelfStudyRoomBoard::touchEndBtn);
    connect(m_ui->btnFilter, &QPushButton::clicked, this, &SelfStudyRoomBoard::touchFilterBtn);

    ListView *table = m_ui->myTableView;
    const QSize screen = screenSize();
    // The table spans the screen's width and reaches from its own top to kBarsHeight above the
    // bottom; for a 375×667 screen with the table at y 120, that is 667 - 120 - 64 = 483 high.
    table->setGeometry(0, table->y(), screen.width(), screen.height() - table->y() - kBarsHeight);
    // With this as its data source, the table shows no rows until a search has filled m_rows.
    table->setDataSource(this);
}

void SelfStudyRoomBoard::createPickerView()
{
    const QSize screen = screenSize();
    m_customPicker = new PickerPanel(screen.width(), kClass, this);
    m_customPicker->pickView()->setAccessibleName(QStringLiteral("上课时间"));
    // The panel starts hidden just below the screen's bottom edge; showPicker slides it up and
    // closePicker slides it back here.
    m_customPicker->move(0, screen.height());
    m_customPicker->hide();
    // Every turn of the wheel goes straight to periodTurned, so closing the panel needs nothing
    // read back from it.
    connect(m_customPicker->pickView(), &PickerWheel::rowSelected, this, &SelfStudyRoomBoard::periodTurned);
}

void SelfStudyRoomBoard::requestPeriods()
{
    SchoolRequest::authPost(this, kPeriodsPath, kPeriodsTag).send();
}

// Choosing the periods ---------------------------------------------------------------------------------

void SelfStudyRoomBoard::touchBeginBtn()
{
    openPicker(true);
}

void SelfStudyRoomBoard::touchEndBtn()
{
    openPicker(false);
}

void SelfStudyRoomBoard::openPicker(bool begin)
{
    if (!m_arrayTime) {
        TipsCenter::instance().presentFailureTips(kNoPeriodsTip);
        return;
    }
    // Set before the signal, so that showPicker and then periodTurned both work on the button that
    // was touched.
    m_isBegin = begin;
    // Opening goes through this screen's own signal, which the constructor's handler turns into
    // showPicker.
    UiSignal::send(this, kClass, PICKVIEW_SHOW);
}

void SelfStudyRoomBoard::showPicker()
{
    QStringList rows;
    if (m_arrayTime) {
        const QString key = m_isBegin ? QStringLiteral("beginTime") : QStringLiteral("endTime");
        for (int i = 0; i < m_arrayTime->size(); ++i)
            rows.append(m_arrayTime->at(i).text(key));
    }
    // The table takes no input while the panel is up; closePicker enables it again once the panel
    // has slid away.
    m_ui->myTableView->setEnabled(false);
    // The wheel keeps its place between the two pickers; only its titles change.
    m_customPicker->pickView()->setRows(rows);
    m_customPicker->show();
    m_customPicker->raise();
    // Slides up until the panel's bottom meets the screen's bottom.
    m_customPicker->slideTo(height() - m_customPicker->height());
    m_customPicker->pickView()->setFocus(Qt::OtherFocusReason);
}

void SelfStudyRoomBoard::closePicker()
{
    // If the panel is destroyed before the slide ends, the guarded callback does nothing instead
    // of touching it.
    const QPointer<PickerPanel> panel = m_customPicker;
    m_customPicker->slideTo(screenSize().height(), [this, panel] {
        if (!panel)
            return;
        panel->hide();
        m_ui->myTableView->setEnabled(true);
    });
    (m_isBegin ? m_ui->btnBegin : m_ui->btnEnd)->setFocus(Qt::OtherFocusReason);
}

void SelfStudyRoomBoard::periodTurned(int row)
{
    // Rows outside the period table, such as -1, are ignored, and so is any row before the table
    // has arrived.
    if (!m_arrayTime || row < 0 || row >= m_arrayTime->size())
        return;
    const Record period = m_arrayTime->at(row);
    if (m_isBegin) {
        // Each button shows its own time field, while the search sends the period's teachTimeCode.
        m_dictBeginTime = period;
        m_ui->btnBegin->setText(period.text(QStringLiteral("beginTime")));
    } else {
        m_dictEndTime = period;
        m_ui->btnEnd->setText(period.text(QStringLiteral("endTime")));
    }
}

// Searching --------------------------------------------------------------------------------------------

void SelfStudyRoomBoard::touchFilterBtn()
{
    // Both periods must be chosen before a search is sent; the begin period is checked first, so
    // only one tip shows at a time.
    if (!m_dictBeginTime) {
        TipsCenter::instance().presentFailureTips(QStringLiteral("请选择开始时间"));
        return;
    }
    if (!m_dictEndTime) {
        TipsCenter::instance().presentFailureTips(QStringLiteral("请选择结束时间"));
        return;
    }
    // An end before the start is the service's to answer: it knows whether such a range means anything.
    SchoolRequest::authPost(this, kSearchPath, kSearchTag)
        .param(QStringLiteral("beginNum"), m_dictBeginTime->text(QStringLiteral("teachTimeCode")))
        .param(QStringLiteral("endNum"), m_dictEndTime->text(QStringLiteral("teachTimeCode")))
        .param(QStringLiteral("dateStr"), m_strDate)
        .send();
}

void SelfStudyRoomBoard::handleRequest(HttpRequest &request)
{
    // No busy tip is ever shown here, so a reply has none to dismiss; a tip of the screen's own
    // ("请选择开始时间") stays its second.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, false});
    // Apart from these two cases, only a network alert from readReply is shown; other server
    // failures stay silent.
    if (reply.kind == ReplyKind::NothingFound) {
        TipsCenter::instance().presentMessageTips(kNothingFoundText);
        return;
    }
    if (reply.kind == ReplyKind::ServerFailed && reply.envelope.status() == 1) {
        TipsCenter::instance().presentMessageTips(reply.envelope.errorMessage());
        return;
    }
    if (!reply.isSuccess())
        return;
    // Successful replies are routed by tag: the period table replaces any earlier one, and search
    // results rebuild the table.
    if (reply.tag == kPeriodsTag)
        m_arrayTime = reply.envelope.resultList();
    else if (reply.tag == kSearchTag)
        roomsArrived(reply.envelope.resultList());
}

void SelfStudyRoomBoard::roomsArrived(const RecordList &buildings)
{
    m_arrayClassRoom = buildings;
    m_rows.clear();
    // For example, building 0 with two rooms and building 1 with none give (0,-1), (0,0), (0,1),
    // (1,-1): a building with no rooms still gets its heading.
    for (int b = 0; b < buildings.size(); ++b) {
        m_rows.append({b, -1});
        const RecordList rooms = buildings.at(b).list(QStringLiteral("classRoomInfo"));
        for (int r = 0; r < rooms.size(); ++r)
            m_rows.append({b, r});
    }
    m_ui->myTableView->reloadData();
}

// Table ------------------------------------------------------------------------------------------------

int SelfStudyRoomBoard::numberOfRows(ListView *)
{
    return int(m_rows.size());
}

int SelfStudyRoomBoard::headingRow(int building) const
{
    // A linear search for the pair (building, -1); it returns -1 for an index that has no heading
    // row.
    return int(m_rows.indexOf(QPair<int, int>(building, -1)));
}

QString SelfStudyRoomBoard::kindOfRow(ListView *, int row)
{
    return m_rows.at(row).second < 0 ? kHeadingKind : SelfStudyRoomCell::kReuseIdentifier;
}

int SelfStudyRoomBoard::heightOfRow(ListView *, int row)
{
    const auto [building, room] = m_rows.at(row);
    // Heading rows have a fixed height, while room rows are measured from their free times at the
    // screen's width, using the same rule the cell applies in its own layout.
    if (room < 0)
        return SelfStudyRoomHeading::kHeight;
    // Rooms are read back through m_arrayClassRoom, so it must change together with m_rows, as it
    // does in roomsArrived.
    const Record entry = m_arrayClassRoom.at(building).list(QStringLiteral("classRoomInfo")).at(room);
    return SelfStudyRoomCell::heightFor(entry, screenSize().width());
}

QWidget *SelfStudyRoomBoard::widgetForRow(ListView *, int row, QWidget *reused)
{
    const auto [building, room] = m_rows.at(row);
    const Record buildingRecord = m_arrayClassRoom.at(building);
    if (room < 0) {
        // A reused widget is kept only if it is of the matching kind; otherwise a new one is made.
        // Headings send LOCATION under this screen's class, so their click reaches the map handler
        // in the constructor.
        auto *heading = qobject_cast<SelfStudyRoomHeading *>(reused);
        if (!heading)
            heading = new SelfStudyRoomHeading(screenSize().width(), kClass, LOCATION);
        heading->loadContent(buildingRecord.record(QStringLiteral("teachBuildInfo")));
        return heading;
    }
    auto *cell = qobject_cast<SelfStudyRoomCell *>(reused);
    if (!cell)
        cell = new SelfStudyRoomCell;
    cell->loadContent(buildingRecord.list(QStringLiteral("classRoomInfo")).at(room));
    return cell;
}
