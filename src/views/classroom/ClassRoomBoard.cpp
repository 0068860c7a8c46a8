#include "views/classroom/ClassRoomBoard.h"

#include "core/ClassroomSocket.h"
#include "core/FaceText.h"
#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenStack.h"
#include "widgets/BaseButton.h"
#include "widgets/PageControl.h"
#include "views/classroom/ScheduleView.h"

#include <QLabel>

namespace {
const std::array<QString, 7> kWeeks{QStringLiteral("周日"), QStringLiteral("周一"), QStringLiteral("周二"),
                                    QStringLiteral("周三"), QStringLiteral("周四"), QStringLiteral("周五"),
                                    QStringLiteral("周六")};
const QString kToday = QStringLiteral("今天");
const QString kDayFormat = QStringLiteral("yyyyMMdd");
const QString kStripFormat = QStringLiteral("MM.dd");
constexpr int kBarsHeight = 64;
constexpr int kTabbarHeight = 50;
constexpr int kArrowWidth = 18;
constexpr int kStartPage = 2;

// Sunday is 0, as the names above are ordered.
int weekdayOf(const QDateTime &date)
{
    return date.date().dayOfWeek() % 7;
}

void setColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

} // namespace

ClassRoomBoard::ClassRoomBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, false);
        getStudentCourseSchedule();
    });
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { removePopupView(); });
    onSignals(kClass, [this](const UiSignal &signal) {
        if (signal.name() == WEEK) {
            if (auto *button = qobject_cast<SignalButton *>(signal.source()))
                chooseColumn(button->tag());
        } else if (signal.name() == PRE) {
            shiftStrip(-kColumns);
        } else if (signal.name() == NEXT) {
            shiftStrip(kColumns);
        }
    });
}

void ClassRoomBoard::createViews()
{
    showNaviBar();
    setTitle(QStringLiteral("课堂"));
    showMenuBtn();
    initDate();
    loadContent();
    getStudentCourseSchedule();
    NotificationCenter::instance().addObserver(this, kCheckinSuccess,
                                               [this](const Notification &) { getStudentCourseSchedule(); });
    getSocketInfo();
}

void ClassRoomBoard::initDate()
{
    // By calendar days, not by 48 hours: across a change of daylight saving time the strip must still
    // start two dates back, at the clock time the band rule reads.
    m_dateIndex0 = Clock::now().addDays(-2);
    m_weekdayIndex0 = weekdayOf(m_dateIndex0);
}

void ClassRoomBoard::loadContent()
{
    const int w = width();
    auto *strip = new QWidget(this);
    strip->setGeometry(0, 0, w, kStripHeight);
    setColor(strip, QPalette::Window, QColor(236, 236, 236));
    strip->setAutoFillBackground(true);

    const int columnWidth = (w - 40) / kColumns;
    for (int i = 0; i < kColumns; ++i) {
        const int x = 20 + i * (w - 40) / kColumns;
        auto *week = new QLabel(i == kStartPage ? kToday : kWeeks.at((i + m_weekdayIndex0) % 7), strip);
        week->setFont(FaceText::systemFont(14));
        week->setAlignment(Qt::AlignCenter);
        setColor(week, QPalette::WindowText, stripGrey());
        week->setGeometry(x, 0, columnWidth, 36);

        auto *date = new QLabel(m_dateIndex0.addDays(i).toString(kStripFormat), strip);
        date->setFont(FaceText::systemFont(11));
        date->setAlignment(Qt::AlignCenter);
        setColor(date, QPalette::WindowText, stripGreen());
        date->setGeometry(x, 27, columnWidth, 13);

        auto *line = new QWidget(strip);
        line->setGeometry(x, 43, columnWidth, 3);
        setColor(line, QPalette::Window, stripGreen());
        line->setAutoFillBackground(true);

        auto *button = new SignalButton(strip);
        button->setTag(i);
        button->setSignal(kClass, WEEK);
        button->setGeometry(i * w / kColumns, 0, w / kColumns, kStripHeight);

        m_lbWeek[i] = week;
        m_lbDate[i] = date;
        m_line[i] = line;
        m_btn[i] = button;
    }
    updateWeekView();
    // As built no day is chosen: every column shows its date and its bar.
    for (int i = 0; i < kColumns; ++i) {
        m_lbDate[i]->show();
        m_line[i]->show();
    }

    m_pre = BaseButton::initBaseBtn(QStringLiteral("left"), QString(), strip);
    m_pre->setAccessibleName(QStringLiteral("前五天"));
    m_pre->setSignal(kClass, PRE);
    m_pre->setGeometry(0, 0, kArrowWidth, kStripHeight);
    m_next = BaseButton::initBaseBtn(QStringLiteral("right"), QString(), strip);
    m_next->setAccessibleName(QStringLiteral("后五天"));
    m_next->setSignal(kClass, NEXT);
    m_next->setGeometry(w - kArrowWidth, 0, kArrowWidth, kStripHeight);

    if (!m_pageCtrl) {
        m_pageCtrl = new CVScrollPageViewController(this);
        m_pageCtrl->setFrame(QRect(0, kStripHeight, w, height() - kStripHeight - kTabbarHeight - kBarsHeight));
        QWidget *pages = m_pageCtrl->view();
        setColor(pages, QPalette::Window, Qt::white);
        pages->setAutoFillBackground(true);
        m_pageCtrl->setDelegate(this);
        m_pageCtrl->setPageCount(kColumns);
        m_pageCtrl->setPageControlFrame(QRect(0, 1140, w, 20));
        // The indicator lies off screen, out of sight: it keeps the page for the scroller but is no
        // stop for the keyboard or a screen reader.
        m_pageCtrl->pageControl()->hide();
        m_pageCtrl->reloadData();
        m_pageCtrl->pageControl()->setCurrentPage(kStartPage);
        m_pageCtrl->changePage();
        m_shownPage = kStartPage;
        pages->setParent(this);
        pages->show();
    }
    strip->raise();
}

QWidget *ClassRoomBoard::scrollPageView(CVScrollPageViewController *controller, int index)
{
    QWidget *page = controller->dequeueReusablePage(index);
    if (!page)
        page = new QWidget;
    else
        qDeleteAll(page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    page->resize(controller->view()->size());
    return page;
}

void ClassRoomBoard::didScrollToPageAtIndex(int index)
{
    // The scroller reports every step of a drag: only a new page is a new choice.
    if (index == m_shownPage || index < 0 || index >= kColumns)
        return;
    m_shownPage = index;
    setSelDate(index);
}

void ClassRoomBoard::chooseColumn(int column)
{
    if (column < 0 || column >= kColumns)
        return;
    setSelDate(column);
    m_shownPage = column;
    m_pageCtrl->pageControl()->setCurrentPage(column);
    m_pageCtrl->changePage();
}

void ClassRoomBoard::setSelDate(int k)
{
    markColumn(k);
    m_dateSel = m_dateIndex0.addDays(k);
    getStudentCourseSchedule();
}

void ClassRoomBoard::markColumn(int k)
{
    for (int i = 0; i < kColumns; ++i) {
        const QColor color = i == k ? stripGreen() : stripGrey();
        setColor(m_lbWeek[i], QPalette::WindowText, color);
        setColor(m_lbDate[i], QPalette::WindowText, color);
        m_lbDate[i]->show();
        m_line[i]->setVisible(i == k);
    }
}

void ClassRoomBoard::chooseShownDay()
{
    m_dateSel = m_gridDate;
    m_shownPage = m_gridPage;
    m_pageCtrl->pageControl()->setCurrentPage(m_gridPage);
    m_pageCtrl->changePage();
    // The strip looks as though the tap had not been made.
    if (m_gridDate.isValid()) {
        // Marked where it was chosen; a strip shifted away since keeps only that date's colour there.
        markColumn(m_gridPage);
        if (m_dateIndex0.date().daysTo(m_gridDate.date()) != m_gridPage)
            updateWeekView();
        return;
    }
    // No day chosen: every date green and every bar shown, as built, until the strip is shifted.
    for (int i = 0; i < kColumns; ++i) {
        setColor(m_lbWeek[i], QPalette::WindowText, stripGrey());
        setColor(m_lbDate[i], QPalette::WindowText, stripGreen());
        m_lbDate[i]->show();
        m_line[i]->show();
    }
    if (!m_stripAsBuilt)
        updateWeekView();
}

void ClassRoomBoard::shiftStrip(int days)
{
    m_stripAsBuilt = false;
    m_dateIndex0 = m_dateIndex0.addDays(days);
    m_weekdayIndex0 = weekdayOf(m_dateIndex0);
    updateWeekView();
}

void ClassRoomBoard::updateWeekView()
{
    const QString today = Clock::now().toString(kStripFormat);
    const QString chosen = selectedDayText();
    for (int i = 0; i < kColumns; ++i) {
        const QDateTime day = m_dateIndex0.addDays(i);
        const QString dateText = day.toString(kStripFormat);
        // "今天" goes by month and day alone, so the same date a year on reads "今天" too.
        m_lbWeek[i]->setText(dateText == today ? kToday : kWeeks.at((i + m_weekdayIndex0) % 7));
        setColor(m_lbWeek[i], QPalette::WindowText, stripGrey());
        m_lbDate[i]->setText(dateText);
        m_line[i]->hide();
        // The chosen day is marked only where it really is, not on its date in another year.
        if (!chosen.isEmpty() && day.toString(kDayFormat) == chosen) {
            setColor(m_lbWeek[i], QPalette::WindowText, stripGreen());
            m_lbDate[i]->show();
            m_line[i]->show();
        }
        m_btn[i]->setAccessibleName(QStringLiteral("%1 %2").arg(m_lbWeek[i]->text(), dateText));
    }
}

QString ClassRoomBoard::selectedDayText() const
{
    return m_dateSel.isValid() ? m_dateSel.toString(kDayFormat) : QString();
}

void ClassRoomBoard::getStudentCourseSchedule()
{
    HttpRequest &request = SchoolRequest::authPost(this, kTimetablePath, kTimetableTag);
    if (m_dateSel.isValid())
        request.param(QStringLiteral("dateStr"), selectedDayText());
    // A day tapped asks for its timetable every time, the same day again included; the last answer
    // is the one shown.
    request.setProperty("serial", ++m_timetableSerial);
    request.setRepeatable().send();
}

void ClassRoomBoard::getSocketInfo()
{
    SchoolRequest::authPost(this, kSocketInfoPath, kSocketInfoTag).send();
}

bool ClassRoomBoard::answersSelectedDay(const HttpRequest &request) const
{
    const QString asked = request.field(QStringLiteral("dateStr"));
    if (!m_dateSel.isValid())
        return asked.isNull();
    return asked == selectedDayText();
}

void ClassRoomBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::Silent, true});
    // The school could not be reached for the chosen day: the strip goes back to the day the grid
    // still shows, so that it marks what is shown and the next fetch asks for that day.
    if (reply.kind == ReplyKind::TransportFailed && reply.tag == kTimetableTag
        && request.property("serial").toULongLong() == m_timetableSerial && answersSelectedDay(request)) {
        chooseShownDay();
        return;
    }
    if (reply.kind != ReplyKind::Success && reply.kind != ReplyKind::NothingFound)
        return;
    // Only the timetable says what the day holds. The socket information comes at start together
    // with two timetable replies, in whatever order the network brings them: were its "nothing
    // found" to blank the day, the day's lectures would vanish whenever it came last.
    if (reply.tag == kSocketInfoTag && reply.kind == ReplyKind::NothingFound)
        return;
    // An answer for a day that is no longer chosen would draw one day's lectures under another.
    if (reply.tag == kTimetableTag && !answersSelectedDay(request))
        return;
    if (reply.kind == ReplyKind::NothingFound) {
        showScheduleView(RecordList());
        return;
    }
    if (reply.tag == kSocketInfoTag) {
        if (ClassroomSocket *socket = ClassroomSocket::shared()) {
            socket->setDictSocket(reply.envelope.resultRecord());
            socket->connect();
        }
    } else if (reply.tag == kTimetableTag) {
        m_arrayCourse = reply.envelope.resultList();
        showScheduleView(m_arrayCourse);
    }
}

void ClassRoomBoard::showScheduleView(const RecordList &courses)
{
    if (!m_schedule) {
        m_schedule = new ScheduleView(this);
        // Over the scroller's area, worked out for the whole phone screen when the views were built:
        // by the first reply the screen has its place under the bar, and is that much shorter.
        m_schedule->setGeometry(m_pageCtrl->frame());
    }
    m_gridDate = m_dateSel;
    m_gridPage = m_shownPage;
    m_schedule->setArrayCourse(courses);
    m_schedule->setSelDate(m_dateSel);
    m_schedule->loadContent();
    m_schedule->show();
    m_schedule->raise();
}
