#include "views/classroom/ScheduleView.h"

#include "core/CourseRecords.h"
#include "core/FaceText.h"
#include "core/SceneNames.h"
#include "core/Session.h"
#include "platform/Clock.h"
#include "platform/ImageStore.h"
#include "platform/ListView.h"
#include "platform/Logging.h"
#include "platform/SceneFactory.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "views/classroom/ScheduleParts.h"
#include "widgets/UiConstants.h"

#include <QLabel>

#include <algorithm>

namespace {
const QColor kBandColor(0xEC, 0xEC, 0xEC);

using UiConstants::systemFont;

// "HH:mm" as minutes after midnight; what cannot be read counts as 00:00.
int minutesOf(const QString &time)
{
    const int hours = RecordText::leadingInteger(QStringView(time).left(2)).value_or(0);
    const int minutes = time.size() > 3 ? RecordText::leadingInteger(QStringView(time).mid(3)).value_or(0) : 0;
    return hours * 60 + minutes;
}

void paintBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QVariant lectureValue(const Record &record)
{
    return QVariant::fromValue<Record>(record);
}

} // namespace

ScheduleView::Plan ScheduleView::plan(const RecordList &courses)
{
    Plan result;
    int highest = 0;
    QList<Span> spans;
    for (int i = 0; i < courses.size(); ++i) {
        if (result.drawn.size() == kMaxBlocks) {
            qCWarning(lcApp) << "timetable:" << courses.size() - i << "entries past the first" << kMaxBlocks
                             << "lectures not drawn";
            break;
        }
        const ScheduleEntry course = courses.at(i);
        const int first = course.classNumBegin();
        const int last = course.classNumEnd();
        if (first < 1 || last < first || first > kMaxRows) {
            qCWarning(lcApp) << "timetable entry" << course.id() << "has no usable periods:"
                             << course.text(QStringLiteral("classNumBegin"))
                             << course.text(QStringLiteral("classNumEnd"));
            continue;
        }
        result.drawn.append(i);
        spans.append({first, last});
        highest = std::max(highest, last);
    }
    result.rows = std::clamp(highest, kMinRows, kMaxRows);
    for (Span &span : spans)
        span.last = std::min(span.last, result.rows);
    result.blocks = spans;

    // By first period, so that a gap never runs over a lecture that the server listed later.
    std::stable_sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.first < b.first; });
    int covered = 0;
    for (const Span &span : spans) {
        if (span.first > covered + 1)
            result.gaps.append({covered + 1, span.first - 1});
        covered = std::max(covered, span.last);
    }
    if (covered < result.rows)
        result.gaps.append({covered + 1, result.rows});
    return result;
}

ScheduleView::ScheduleView(QWidget *parent) : QWidget(parent)
{
    paintBackground(this, Qt::white);
    m_smallFont = systemFont(12);
    m_blockPalette = palette();
    m_blockPalette.setColor(QPalette::WindowText, UiConstants::kTextGrey);
    m_bandPalette = palette();
    m_bandPalette.setColor(QPalette::Window, kBandColor);
    m_bandPalette.setColor(QPalette::WindowText, UiConstants::kTextGrey);
}

void ScheduleView::loadContent()
{
    // The scroll area, its canvas, the period column and the pieces are made once and filled again
    // on every rebuild; pieces no longer needed go. The canvas is hidden while it is refilled, so
    // nothing is painted half done.
    if (!m_scroll) {
        m_scroll = new ListView(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        // A stop of its own when the periods reach below the screen (the keys scroll it): named.
        m_scroll->setAccessibleName(QStringLiteral("课表"));
        m_canvas = new QWidget(m_scroll->contentView());
        // Inside a scroll area a widget paints in the viewport's roles (Base, Text) unless told
        // otherwise; the grid's looks are set as Window and WindowText.
        m_canvas->setBackgroundRole(QPalette::Window);
        m_canvas->setForegroundRole(QPalette::WindowText);
        // The period labels take their look from their column; only the current lecture's differ.
        m_column = new QWidget(m_canvas);
        QPalette grey = m_column->palette();
        grey.setColor(QPalette::WindowText, Qt::white);
        grey.setColor(QPalette::Window, periodGrey());
        m_column->setPalette(grey);
        m_column->setFont(systemFont(15));
    }
    m_scroll->setGeometry(rect());
    m_canvas->hide();

    const Plan layout = plan(m_arrayCourse);
    m_canvas->setGeometry(0, 0, width(), kRowHeight * layout.rows);
    fillPeriods(layout);

    m_bands.clear();
    if (bandsAllowed()) {
        const int bandWidth = width() - kRowHeight;
        for (const Span &gap : layout.gaps)
            showRestView(QRect(kRowHeight, kRowHeight * (gap.first - 1), bandWidth, kRowHeight * (gap.last - gap.first + 1)));
    }
    trim(m_bandPool, m_bands.size());

    m_blocks.clear();
    const QString myId = Session::userInfo().id();
    for (int n = 0; n < layout.drawn.size(); ++n) {
        const Span span = layout.blocks.at(n);
        if (m_blockPool.size() <= n)
            m_blockPool.append(new ScheduleBlock(m_blockPalette, m_smallFont, m_canvas));
        ScheduleBlock *block = m_blockPool.at(n);
        block->fill(m_arrayCourse.at(layout.drawn.at(n)),
                    QRect(kRowHeight, kRowHeight * (span.first - 1), width() - kRowHeight,
                          kRowHeight * (span.last - span.first + 1)),
                    myId);
        block->show();
        m_blocks.append(block);
    }
    trim(m_blockPool, m_blocks.size());

    // Every period stays reachable, also below the last lecture.
    m_scroll->setContentSize(QSize(width(), kRowHeight * layout.rows));
    m_canvas->show();
    m_scroll->show();
}

void ScheduleView::fillPeriods(const Plan &layout)
{
    m_column->setGeometry(0, 0, kRowHeight, kRowHeight * layout.rows);
    while (m_indexLabel.size() < layout.rows) {
        const int i = int(m_indexLabel.size());
        auto *label = new QLabel(i < 9 ? QStringLiteral("0%1").arg(i + 1) : QString::number(i + 1), m_column);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        label->setGeometry(0, kRowHeight * i, kRowHeight, kRowHeight);
        label->show();
        m_indexLabel.append(label);
    }
    trim(m_indexLabel, layout.rows);
    const Span current = currentSpan(layout);
    QPalette green = m_column->palette();
    green.setColor(QPalette::Window, periodGreen());
    for (int i = 0; i < m_indexLabel.size(); ++i) {
        QLabel *label = m_indexLabel.at(i);
        const bool now = i + 1 >= current.first && i + 1 <= current.last;
        // Grey is the column's; a label that was green gives its own palette back.
        if (now)
            label->setPalette(green);
        else if (label->testAttribute(Qt::WA_SetPalette))
            label->setPalette(QPalette());
    }
}

template<typename Piece>
void ScheduleView::trim(QList<Piece *> &pieces, qsizetype keep)
{
    while (pieces.size() > keep) {
        Piece *piece = pieces.takeLast();
        // Out of the canvas at once, so no one finds it among the grid's pieces; gone once the
        // event that led here has been handled.
        piece->hide();
        piece->setParent(nullptr);
        piece->deleteLater();
    }
}

ScheduleView::Span ScheduleView::currentSpan(const Plan &layout) const
{
    if (m_arrayCourse.isEmpty())
        return {};
    const QDateTime now = Clock::now();
    // The whole list is taken as one day's: the last record says which.
    if (ScheduleEntry(m_arrayCourse.at(m_arrayCourse.size() - 1)).teachTime() != now.toString(QStringLiteral("yyyyMMdd")))
        return {};
    const int minutesNow = minutesOf(now.toString(QStringLiteral("HH:mm")));
    // With several lectures under way the last one listed keeps its periods green.
    Span current;
    for (int n = 0; n < layout.drawn.size(); ++n) {
        const ScheduleEntry course = m_arrayCourse.at(layout.drawn.at(n));
        if (minutesOf(course.classBeginTime()) <= minutesNow && minutesNow <= minutesOf(course.classEndTime()))
            current = layout.blocks.at(n);
    }
    return current;
}

bool ScheduleView::bandsAllowed() const
{
    const QDateTime now = Clock::now();
    const QDateTime day = m_selDate.isValid() ? m_selDate : now;
    return day.secsTo(now) <= kBandGraceSecs;
}

void ScheduleView::showRestView(const QRect &frame)
{
    if (!bandsAllowed())
        return;
    const qsizetype n = m_bands.size();
    if (m_bandPool.size() <= n)
        m_bandPool.append(new ScheduleBand(m_bandPalette, systemFont(14), m_canvas));
    ScheduleBand *band = m_bandPool.at(n);
    band->place(frame);
    band->show();
    m_bands.append(band);
}

bool ScheduleView::receiveUiSignal(const UiSignal &signal)
{
    if (signal.declaringClass() != kClass)
        return false;
    const Record course = signal.object().value<Record>();
    const QString &name = signal.name();
    if (name == DETAIL) {
        SceneFactory::pushOnRoot(SceneNames::ClassDetailBoard, {{"dictCourse", lectureValue(course)}});
    } else if (name == WRITE) {
        SceneFactory::pushOnRoot(SceneNames::PublishMediaBoard, {{"dictCourse", lectureValue(course)}});
    } else if (name == CHECKIN) {
        SceneFactory::pushOnRoot(SceneNames::CheckinBoard, {{"dictCourse", lectureValue(course)}});
    } else if (name == LOCATION) {
        qCInfo(lcApp) << "classroom of" << course.toJsonText();
        SceneFactory::pushOnRoot(SceneNames::ClassRoomMapBoard, {{"classRoomDict", lectureValue(course)}});
    } else if (name == SEARCH) {
        openSearch();
    }
    return true;
}

void ScheduleView::openSearch()
{
    const QString date = m_selDate.isValid() ? m_selDate.toString(QStringLiteral("yyyyMMdd")) : QString();
    ScreenStack *root = ScreenStack::named(SceneFactory::kRootStack);
    if (!root)
        return;
    auto *rooms = SceneFactory::make<Screen>(SceneFactory::kMain, SceneNames::SelfStudyRoomBoard, {{"strDate", date}});
    if (rooms)
        root->push(rooms, true);
}
