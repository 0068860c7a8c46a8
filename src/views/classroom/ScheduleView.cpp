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
#include "platform/TextLabel.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "widgets/BaseButton.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>

#include <algorithm>

namespace {
const QString kBandText = QStringLiteral("空挡啦！找个自习室去！");
const QColor kBandColor(0xEC, 0xEC, 0xEC);
const QColor kClassroomColor(0x45, 0xB0, 0x35);
const QColor kBorderGrey(166, 166, 166);
const QColor kTextGrey(181, 181, 181);

QFont systemFont(int size)
{
    return FaceText::systemFont(size);
}

// "HH:mm" as minutes after midnight; what cannot be read counts as 00:00.
int minutesOf(const QString &time)
{
    const int hours = RecordText::leadingInteger(QStringView(time).left(2)).value_or(0);
    const int minutes = time.size() > 3 ? RecordText::leadingInteger(QStringView(time).mid(3)).value_or(0) : 0;
    return hours * 60 + minutes;
}

// The width of a text in the blocks' small font. Teachers and classrooms repeat from day to day and
// shaping Chinese text is the dearest step of a rebuild, so widths are kept.
int smallTextWidth(const QString &text)
{
    static QHash<QString, int> known;
    if (const auto it = known.constFind(text); it != known.constEnd())
        return it.value();
    if (known.size() > 512)
        known.clear();
    const int width = QFontMetrics(systemFont(12)).horizontalAdvance(text);
    known.insert(text, width);
    return width;
}

void paintBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QVariant carry(const Record &record)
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
    m_blockPalette.setColor(QPalette::WindowText, kTextGrey);
    m_bandPalette = palette();
    m_bandPalette.setColor(QPalette::Window, kBandColor);
    m_bandPalette.setColor(QPalette::WindowText, kTextGrey);
}

void ScheduleView::loadContent()
{
    // The scroll area is made once; what it shows is drawn anew on a canvas of its own, and the old
    // canvas goes as a whole, since the old list's records may be gone from the new one.
    if (!m_scroll) {
        m_scroll = new ListView(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
    }
    m_scroll->setGeometry(rect());
    if (m_canvas) {
        m_canvas->hide();
        m_canvas->deleteLater();
    }
    m_indexLabel.clear();
    m_blocks.clear();
    m_bands.clear();

    const Plan layout = plan(m_arrayCourse);
    m_canvas = new QWidget(m_scroll->contentView());
    m_canvas->hide();
    // Inside a scroll area a widget paints in the viewport's roles (Base, Text) unless told otherwise;
    // the grid's looks are set as Window and WindowText.
    m_canvas->setBackgroundRole(QPalette::Window);
    m_canvas->setForegroundRole(QPalette::WindowText);
    m_canvas->setGeometry(0, 0, width(), kRowHeight * layout.rows);

    // The period labels take their look from their column; only the current lecture's differ.
    auto *column = new QWidget(m_canvas);
    column->setGeometry(0, 0, kRowHeight, kRowHeight * layout.rows);
    QPalette greyPalette = column->palette();
    greyPalette.setColor(QPalette::WindowText, Qt::white);
    greyPalette.setColor(QPalette::Window, periodGrey());
    column->setPalette(greyPalette);
    column->setFont(systemFont(15));
    QPalette greenPalette = greyPalette;
    greenPalette.setColor(QPalette::Window, periodGreen());
    const Span current = currentSpan(layout);
    for (int i = 0; i < layout.rows; ++i) {
        auto *label = new QLabel(i < 9 ? QStringLiteral("0%1").arg(i + 1) : QString::number(i + 1), column);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        if (i + 1 >= current.first && i + 1 <= current.last)
            label->setPalette(greenPalette);
        label->setGeometry(0, kRowHeight * i, kRowHeight, kRowHeight);
        m_indexLabel.append(label);
    }

    const int bandWidth = width() - kRowHeight;
    for (const Span &gap : layout.gaps)
        showRestView(QRect(kRowHeight, kRowHeight * (gap.first - 1), bandWidth, kRowHeight * (gap.last - gap.first + 1)));

    const QString myId = Session::userInfo().id();
    for (int n = 0; n < layout.drawn.size(); ++n)
        addBlock(m_arrayCourse.at(layout.drawn.at(n)), layout.blocks.at(n), myId);

    // Every period stays reachable, also below the last lecture.
    m_scroll->setContentSize(QSize(width(), kRowHeight * layout.rows));
    m_canvas->show();
    m_scroll->show();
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
    auto *band = new QWidget(m_canvas);
    band->setGeometry(frame);
    // The band's look passes down to its text, which sets nothing of its own.
    band->setPalette(m_bandPalette);
    band->setAutoFillBackground(true);
    band->setFont(systemFont(14));

    auto *house = new QLabel(band);
    const QSize houseSize = ImageStore::naturalSize(QStringLiteral("fangzi"));
    house->setPixmap(ImageStore::pixmap(QStringLiteral("fangzi")));
    house->setGeometry(28, (frame.height() - houseSize.height()) / 2, houseSize.width(), houseSize.height());

    auto *text = new TextLabel(kBandText, band);
    text->setGeometry(28 + houseSize.width() + 5, 0, 200, frame.height());

    BaseButton *search = BaseButton::initBaseBtn(QStringLiteral("home_search"), QString(), band);
    search->setAccessibleName(QStringLiteral("找自习室"));
    search->setSignal(kClass, SEARCH);
    search->setGeometry(frame.width() - 60, 0, 40, frame.height());
    m_bands.append(band);
}

void ScheduleView::addBlock(const Record &record, const Span &span, const QString &myId)
{
    const ScheduleEntry course = record;
    auto *block = new SignalButton(m_canvas);
    block->setGeometry(kRowHeight, kRowHeight * (span.first - 1), width() - kRowHeight,
                       kRowHeight * (span.last - span.first + 1));
    block->setBorder(0.5, kBorderGrey);
    block->setSignal(kClass, DETAIL, carry(record));
    const bool signedIn = course.signStatus() != 0;
    // The check-in icon is only a picture: a screen reader hears the state with the lecture.
    block->setAccessibleName(QStringLiteral("%1，%2").arg(course.courseName(), signedIn ? QStringLiteral("已签到")
                                                                                    : QStringLiteral("未签到")));
    // The small grey text is the block's own; only the course name differs.
    block->setPalette(m_blockPalette);
    block->setFont(m_smallFont);
    const int w = block->width();
    const int h = block->height();

    auto *checked = new QLabel(block);
    checked->setPixmap(ImageStore::pixmap(signedIn ? QStringLiteral("my_checked") : QStringLiteral("my_unchecked"), QSize(13, 17)));
    checked->setGeometry(5, 5, 13, 17);

    BaseButton *write = BaseButton::initBaseBtn(QStringLiteral("write1"), QString(), block);
    write->setAccessibleName(QStringLiteral("写笔记"));
    write->setSignal(kClass, WRITE, carry(record));
    write->setGeometry(w - 90, 0, 40, h);

    auto *name = new TextLabel(course.courseName(), block);
    name->setFont(systemFont(15));
    name->setTextColor(Qt::black);
    name->setGeometry(25, h / 2 - 20, w - 100, 20);

    const QString teacherText = QStringLiteral("%1老师").arg(course.teacherName());
    auto *teacher = new TextLabel(teacherText, block);
    teacher->setGeometry(25, h / 2, 200, 20);

    const int roomX = 25 + smallTextWidth(teacherText) + 20;
    auto *room = new SignalButton(block);
    room->setTitle(course.classroomName());
    room->setTitleColor(kClassroomColor);
    room->setSignal(kClass, LOCATION, carry(record));
    room->setGeometry(roomX, h / 2, smallTextWidth(course.classroomName()), 20);

    BaseButton *pin = BaseButton::initBaseBtn(QStringLiteral("dibiao"), QString(), block);
    pin->setAccessibleName(QStringLiteral("教室位置"));
    pin->setSignal(kClass, LOCATION, carry(record));
    pin->setGeometry(room->geometry().right() + 1, h / 2, 30, 20);

    const QString assistant = course.signAssistantId();
    if (!assistant.isEmpty() && assistant == myId) {
        BaseButton *rollCall = BaseButton::initBaseBtn(QStringLiteral("teacher_checkin"), QString(), block);
        rollCall->setAccessibleName(QStringLiteral("点名"));
        rollCall->setSignal(kClass, CHECKIN, carry(record));
        rollCall->setGeometry(w - 50, 0, 40, h);
    }
    m_blocks.append(block);
}

bool ScheduleView::receiveUiSignal(const UiSignal &signal)
{
    if (signal.declaringClass() != kClass)
        return false;
    const Record course = signal.object().value<Record>();
    const QString &name = signal.name();
    if (name == DETAIL) {
        SceneFactory::pushOnRoot(SceneNames::ClassDetailBoard, {{"dictCourse", carry(course)}});
    } else if (name == WRITE) {
        SceneFactory::pushOnRoot(SceneNames::PublishMediaBoard, {{"dictCourse", carry(course)}});
    } else if (name == CHECKIN) {
        SceneFactory::pushOnRoot(SceneNames::CheckinBoard, {{"dictCourse", carry(course)}});
    } else if (name == LOCATION) {
        qCInfo(lcApp) << "classroom of" << course.toJsonText();
        SceneFactory::pushOnRoot(SceneNames::ClassRoomMapBoard, {{"classRoomDict", carry(course)}});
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
