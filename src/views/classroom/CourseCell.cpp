/*
 * Builds a course card inside a reusable list row and lays it out anew on each load() from the
 * record and the open flag. The constructor creates the fixed parts once. load() places them,
 * fills their texts and, for an open card, replaces the lecture area with a fresh one built by
 * loadCurriculumList(). rowHeight() gives the list the height for the same course and state, so
 * the owner must set the record and the flag before calling load().
 */
#include "views/classroom/CourseCell.h"

#include "core/DataUtils.h"
#include "core/FaceText.h"
#include "platform/ImageStore.h"
#include "platform/RemoteImageView.h"
#include "platform/StretchablePixmap.h"
#include "platform/TextLabel.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/CapPicture.h"

#include <QPainter>

namespace {

const QColor kDateColor(40, 40, 40);
const QColor kAreaLineColor(59, 164, 40);
const QColor kRowLineColor(219, 219, 219);
// The timeline strip keeps this height whatever the row's height; a child is clipped to its row,
// so only the row's part shows.
constexpr int kTimelineHeight = 1000;
constexpr int kButtonWidth = 92;
constexpr int kPlayLeft = 66;
constexpr int kRowLineLeft = 56;

// The lecture area's lines: the green one across its top and the grey ones between lectures.
class LectureLines : public QWidget
{
public:
    // lectures is the number of lectures the area shows; with n lectures there are n - 1 grey
    // lines.
    LectureLines(int lectures, QWidget *parent) : QWidget(parent), m_lectures(lectures)
    {
        // The lines only paint, so a tap on them falls through to what lies under them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0, width(), 1), kAreaLineColor);
        // With 3 lectures the grey lines lie at y 50 and 100, half a pixel high, from x 56 to the
        // right edge; the first lecture has only the green line above it.
        for (int i = 1; i < m_lectures; ++i)
            painter.fillRect(QRectF(kRowLineLeft, i * CourseCell::kLectureHeight, width() - kRowLineLeft, 0.5), kRowLineColor);
    }

private:
    int m_lectures;
};

// Pictures on the card ignore the mouse, so a tap on them goes to the row beneath.
RemoteImageView *picture(const QString &image, QWidget *parent)
{
    auto *view = new RemoteImageView(parent);
    view->setImage(image);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace

CourseCell::CourseCell(const QString &boardClass, QWidget *parent) : QWidget(parent), m_boardClass(boardClass)
{
    m_timeline = new CapPicture(QStringLiteral("list_left_line"), 36, this);
    // The strip is 13 wide at x 4, so its right() is 16, which load() uses to place the card.
    m_timeline->setGeometry(4, 0, 13, kTimelineHeight);
    m_card = new CapPicture(QStringLiteral("list_content_bg"), 26, this);
    m_title = BaseLabel::initLabel(QString(), FaceText::systemFont(17), Qt::black, Qt::AlignLeft | Qt::AlignVCenter, this);
    m_title->setNumberOfLines(1);
    m_clock = picture(QStringLiteral("time"), this);
    m_dates = BaseLabel::initLabel(QString(), FaceText::systemFont(14), kDateColor, Qt::AlignLeft | Qt::AlignVCenter, this);
    m_count = BaseLabel::initLabel(QString(), FaceText::systemFont(14), kDateColor, Qt::AlignRight | Qt::AlignVCenter, this);
    m_badge = picture(QStringLiteral("mine"), this);
    m_badge->setAccessibleName(QStringLiteral("我的课程"));
}

int CourseCell::rowHeight(const CourseRecord &course, bool open)
{
    // Closed, a row is 88 high; open with 3 lectures it is 78 + 3 × 50 = 228. The count comes from
    // the record, so the course's lectures must be in it before an open row is measured.
    return open ? kOpenRowHeight + kLectureHeight * course.courseChar().size() : kClosedRowHeight;
}

void CourseCell::load()
{
    const CourseRecord &course = m_dictCurriculum;
    const RecordList lectures = course.courseChar();
    // A closed card lays out as if the course had no lectures, whatever the record holds.
    const int lectureCount = m_isSelected ? lectures.size() : 0;

    // The card begins 2 pixels right of the timeline at x 16 + 1 + 2 = 19, 10 down and 293 wide;
    // its height grows by 50 a lecture, 69 closed and 219 open with 3 lectures.
    const QRect card(m_timeline->geometry().right() + 1 + 2, 10, kCardWidth, kCardHeight + kLectureHeight * lectureCount);
    m_card->setGeometry(card);
    m_title->setText(course.courseName());
    // With the card at x 19 the title starts at x 37, y 18 and is 263 wide; the clock sits under
    // it at y 43.
    m_title->setGeometry(card.left() + 18, card.top() + 8, card.width() - 30, 25);
    m_clock->setGeometry(m_title->x(), m_title->geometry().bottom() + 1, 17, 30);
    m_dates->setText(QStringLiteral("%1~%2").arg(DataUtils::getFormatTime(course.beginDate()),
                                                 DataUtils::getFormatTime(course.endDate())));
    m_dates->setGeometry(m_clock->geometry().right() + 1 + 5, m_clock->y(), 200, m_clock->height());
    m_count->setText(QStringLiteral("共%1讲").arg(course.courseCharacters()));
    // right() + 1 is the card's right edge, 312, so the count ends 10 pixels inside it at x 302,
    // and the badge ends at 310.
    m_count->setGeometry(card.right() + 1 - 110, m_dates->y(), 100, m_dates->height());
    m_badge->setGeometry(card.right() + 1 - 49, card.top(), 47, 26);
    m_badge->setVisible(course.isMyCourse());
    // The row's accessible name joins the name, the date range and the lecture count, separated by
    // spaces.
    setAccessibleName(QStringLiteral("%1 %2 %3").arg(m_title->text(), m_dates->text(), m_count->text()));

    // A tap on the area itself may be what redraws the card: the area goes once that tap is over.
    if (m_lectureArea) {
        m_lectureArea->hide();
        m_lectureArea->deleteLater();
        m_lectureArea = nullptr;
    }
    // The buttons belonged to the old area, so the lists are emptied before a new area may fill
    // them again; for a closed card they stay empty.
    m_playButtons.clear();
    m_downloadButtons.clear();
    if (m_isSelected) {
        // The area starts 69 below the card's top at x 33 and is 269 wide.
        m_lectureArea = new QWidget(this);
        m_lectureArea->setGeometry(card.left() + 14, card.top() + kCardHeight, card.width() - 24,
                                   kCardHeight + kLectureHeight * lectureCount);
        loadCurriculumList(lectures);
        m_lectureArea->show();
    }
    // Children made later stack above earlier ones; raising keeps the badge above the lecture area
    // just made.
    m_badge->raise();
}

void CourseCell::loadCurriculumList(const RecordList &lectures)
{
    auto *lines = new LectureLines(lectures.size(), m_lectureArea);
    lines->setGeometry(m_lectureArea->rect());
    for (int i = 0; i < lectures.size(); ++i) {
        // Each lecture record is wrapped once and shared by its two buttons as the signal's
        // object, so PLAY and DOWNLOAD reach the screen with the lecture they belong to.
        const QVariant lecture = QVariant::fromValue<Record>(lectures.at(i));
        const int top = kLectureHeight * i;
        // The label shows the lecture's 1-based number through kLectureFormat.
        TextLabel *label = BaseLabel::initLabel(kLectureFormat.arg(i + 1), FaceText::systemFont(14), kDateColor,
                                                Qt::AlignLeft | Qt::AlignVCenter, m_lectureArea);
        label->setGeometry(4, top, 200, kLectureHeight);

        BaseButton *play = BaseButton::initBaseBtn(QStringLiteral("play"), QString(), m_lectureArea);
        // Row i lies at y = 50 × i; play spans x 66 to 157, and download starts 10 pixels after
        // it, at x 168.
        play->setGeometry(kPlayLeft, top, kButtonWidth, kLectureHeight);
        play->setAccessibleName(QStringLiteral("第%1讲 播放课件").arg(i + 1));
        play->setSignal(m_boardClass, PLAY, lecture);
        m_playButtons.append(play);

        BaseButton *download = BaseButton::initBaseBtn(QStringLiteral("download"), QString(), m_lectureArea);
        download->setGeometry(play->geometry().right() + 1 + 10, top, kButtonWidth, kLectureHeight);
        download->setAccessibleName(QStringLiteral("第%1讲 下载讲义").arg(i + 1));
        download->setSignal(m_boardClass, DOWNLOAD, lecture);
        m_downloadButtons.append(download);
    }
}
