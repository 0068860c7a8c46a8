#include "views/classroom/ScheduleParts.h"

#include "core/CourseRecords.h"
#include "core/FaceText.h"
#include "platform/ImageStore.h"
#include "platform/TextLabel.h"
#include "views/classroom/ScheduleView.h"
#include "widgets/BaseButton.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>

namespace {

const QString kBandText = QStringLiteral("空挡啦！找个自习室去！");
const QColor kClassroomColor(0x45, 0xB0, 0x35);
const QColor kBorderGrey(166, 166, 166);

// The width of a text in the blocks' small font. Teachers and classrooms repeat from day to day and
// shaping Chinese text is the dearest step of a rebuild, so widths are kept.
int smallTextWidth(const QString &text)
{
    static QHash<QString, int> known;
    if (const auto it = known.constFind(text); it != known.constEnd())
        return it.value();
    if (known.size() > 512)
        known.clear();
    const int width = QFontMetrics(FaceText::systemFont(12)).horizontalAdvance(text);
    known.insert(text, width);
    return width;
}

QVariant carry(const Record &record)
{
    return QVariant::fromValue<Record>(record);
}

} // namespace

ScheduleBlock::ScheduleBlock(const QPalette &palette, const QFont &font, QWidget *parent)
    : SignalButton(parent),
      m_checked(new QLabel(this)),
      m_write(BaseButton::pictureButton(QStringLiteral("write1"), QStringLiteral("写笔记"), this)),
      m_name(new TextLabel(this)),
      m_teacher(new TextLabel(this)),
      m_room(new SignalButton(this)),
      m_pin(BaseButton::pictureButton(QStringLiteral("dibiao"), QStringLiteral("教室位置"), this))
{
    setBorder(0.5, kBorderGrey);
    // The small grey text is the block's own; only the course name differs.
    setPalette(palette);
    setFont(font);
    m_name->setFont(FaceText::systemFont(15));
    m_name->setTextColor(Qt::black);
    m_room->setTitleColor(kClassroomColor);
    // The texts made after it lie over the note button's lower half (the teacher's line is 200 wide):
    // the button's whole area is the note's, not the block's.
    m_write->raise();
}

void ScheduleBlock::fill(const Record &record, const QRect &frame, const QString &myId)
{
    const ScheduleEntry course = record;
    const QVariant object = carry(record);
    setGeometry(frame);
    setSignal(ScheduleView::kClass, ScheduleView::DETAIL, object);
    const bool signedIn = course.signStatus() != 0;
    // The check-in picture is only a picture: a screen reader hears the state with the lecture.
    setAccessibleName(QStringLiteral("%1，%2").arg(course.courseName(),
                                                 signedIn ? QStringLiteral("已签到") : QStringLiteral("未签到")));
    const int w = frame.width();
    const int h = frame.height();

    m_checked->setPixmap(ImageStore::pixmap(signedIn ? QStringLiteral("my_checked") : QStringLiteral("my_unchecked"),
                                            QSize(13, 17)));
    m_checked->setGeometry(5, 5, 13, 17);
    m_write->setSignal(ScheduleView::kClass, ScheduleView::WRITE, object);
    m_write->setGeometry(w - 90, 0, 40, h);
    m_name->setText(course.courseName());
    m_name->setGeometry(25, h / 2 - 20, w - 100, 20);

    const QString teacherText = QStringLiteral("%1老师").arg(course.teacherName());
    m_teacher->setText(teacherText);
    m_teacher->setGeometry(25, h / 2, 200, 20);
    m_room->setTitle(course.classroomName());
    m_room->setSignal(ScheduleView::kClass, ScheduleView::LOCATION, object);
    m_room->setGeometry(25 + smallTextWidth(teacherText) + 20, h / 2, smallTextWidth(course.classroomName()), 20);
    m_pin->setSignal(ScheduleView::kClass, ScheduleView::LOCATION, object);
    m_pin->setGeometry(m_room->geometry().right() + 1, h / 2, 30, 20);

    const QString assistant = course.signAssistantId();
    const bool rollCall = !assistant.isEmpty() && assistant == myId;
    if (rollCall && !m_rollCall)
        m_rollCall = BaseButton::pictureButton(QStringLiteral("teacher_checkin"), QStringLiteral("点名"), this);
    if (m_rollCall) {
        m_rollCall->setSignal(ScheduleView::kClass, ScheduleView::CHECKIN, object);
        m_rollCall->setGeometry(w - 50, 0, 40, h);
        m_rollCall->setVisible(rollCall);
    }
}

ScheduleBand::ScheduleBand(const QPalette &palette, const QFont &font, QWidget *parent)
    : QWidget(parent),
      m_house(new QLabel(this)),
      m_text(new TextLabel(kBandText, this)),
      m_search(BaseButton::pictureButton(QStringLiteral("home_search"), QStringLiteral("找自习室"), this))
{
    // The band's look passes down to its text, which sets nothing of its own.
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(font);
    m_house->setPixmap(ImageStore::pixmap(QStringLiteral("fangzi")));
    m_search->setSignal(ScheduleView::kClass, ScheduleView::SEARCH);
}

void ScheduleBand::place(const QRect &frame)
{
    setGeometry(frame);
    const QSize house = ImageStore::naturalSize(QStringLiteral("fangzi"));
    m_house->setGeometry(28, (frame.height() - house.height()) / 2, house.width(), house.height());
    m_text->setGeometry(28 + house.width() + 5, 0, 200, frame.height());
    m_search->setGeometry(frame.width() - 60, 0, 40, frame.height());
}
