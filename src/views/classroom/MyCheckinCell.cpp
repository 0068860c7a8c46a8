/*
 * Shows one course row of the check-in history. load copies the course record into the labels and,
 * when isShowSign is set, sizes a CheckinPanel to rows of five records and hands each record to a
 * CheckinDayView. heightFor computes the same number of rows, so the table gives the panel room.
 * Day views are kept in m_days, made only when needed and afterwards only hidden or shown, while
 * m_shownDays counts how many are visible. The panel paints its background, row lines and border;
 * each day view paints its date and picture.
 */
#include "views/classroom/MyCheckinCell.h"

#include "core/FaceText.h"
#include "platform/ImageStore.h"
#include "platform/TextLabel.h"
#include "widgets/BaseLabel.h"

#include <QPainter>

#include <cmath>

namespace {

const QColor kGrey(102, 102, 102);
const QColor kLineGrey(202, 202, 202);
// Lines are drawn offset by half this width, so the stroke falls inside the panel.
constexpr double kLineWidth = 0.5;
// Only its length, 8 characters, is used as the minimum for a full date.
const QString kDateFormatSample = QStringLiteral("yyyyMMdd");

TextLabel *smallLabel(const QColor &color, const QRect &frame, QWidget *parent)
{
    TextLabel *label = BaseLabel::initLabel(QString(), FaceText::systemFont(11), color, Qt::AlignLeft, parent);
    label->setGeometry(frame);
    return label;
}

} // namespace

// The white panel under an unfolded course, with a line over each row of lectures.
class CheckinPanel : public QWidget
{
public:
    explicit CheckinPanel(QWidget *parent) : QWidget(parent) {}

    void setRows(int rows)
    {
        m_rows = rows;
        update();
    }
    int rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kLineGrey, kLineWidth));
        // One line at the top of each row: with 3 rows, at y 0.25, 45.25 and 90.25.
        for (int k = 0; k < m_rows; ++k)
            painter.drawLine(QPointF(0, MyCheckinCell::kDayRowHeight * k + kLineWidth / 2),
                             QPointF(width(), MyCheckinCell::kDayRowHeight * k + kLineWidth / 2));
        painter.setBrush(Qt::NoBrush);
        // The border rectangle is inset by half the pen width, so all of the stroke stays inside
        // the widget.
        painter.drawRect(QRectF(rect()).adjusted(kLineWidth / 2, kLineWidth / 2, -kLineWidth / 2, -kLineWidth / 2));
    }

private:
    int m_rows = 0;
};

MyCheckinCell::MyCheckinCell(QWidget *parent) : QWidget(parent)
{
    initSelf();
}

void MyCheckinCell::initSelf()
{
    QFont bold = FaceText::systemFont(16);
    bold.setBold(true);
    m_name = BaseLabel::initLabel(QString(), bold, Qt::black, Qt::AlignLeft, this);
    m_name->setGeometry(10, 0, 200, 30);
    m_teacher = smallLabel(kGrey, QRect(10, 28, 200, 15), this);
    m_classroom = smallLabel(kGrey, QRect(75, 28, 200, 15), this);
    m_time = smallLabel(kGrey, QRect(145, 28, 200, 15), this);
    // The count sits in the gap of this text.
    smallLabel(Qt::black, QRect(250, 28, 80, 15), this)->setText(QStringLiteral("未签到      次"));
    m_countUncheck = BaseLabel::initLabel(QString(), FaceText::systemFont(14), Qt::red, Qt::AlignCenter, this);
    m_countUncheck->setGeometry(278, 28, 30, 15);
    m_viewCheckin = new CheckinPanel(this);
    // The day views take the panel's font: one font for hundreds of them, set once.
    m_viewCheckin->setFont(FaceText::systemFont(13));
    // The height stays 0 until showRecords sizes the panel.
    m_viewCheckin->setGeometry(kPanelLeft, kPanelTop, kPanelWidth, 0);
    m_viewCheckin->hide();
}

QWidget *MyCheckinCell::viewCheckin() const
{
    return m_viewCheckin;
}

int MyCheckinCell::rowLineCount() const
{
    // Counts lines only while the panel would show within the cell.
    return m_viewCheckin->isVisibleTo(this) ? m_viewCheckin->rows() : 0;
}

int MyCheckinCell::heightFor(const Record &course)
{
    if (!course.flag(QStringLiteral("isShowSign")))
        return kFoldedHeight;
    const int records = course.list(QStringLiteral("sign")).size();
    // For example, 7 records give (7 + 4) / 5 = 2 rows, so 2 * 45 + 58 = 148.
    return (records + kPerRow - 1) / kPerRow * kDayRowHeight + 58;
}

QString MyCheckinCell::getTime(const QString &date)
{
    // Text shorter than 8 characters comes back unchanged; longer text uses only its first 6
    // characters.
    if (date.size() < kDateFormatSample.size())
        return date;
    return date.left(4) + QLatin1Char('.') + date.mid(4, 2);
}

QString MyCheckinCell::dayText(const QString &date)
{
    if (date.size() < kDateFormatSample.size())
        return date;
    return date.mid(4, 2) + QLatin1Char('.') + date.mid(6, 2);
}

void MyCheckinCell::load()
{
    m_name->setText(m_dictCourse.text(QStringLiteral("courseName")));
    m_teacher->setText(m_dictCourse.text(QStringLiteral("teacherName")));
    m_classroom->setText(m_dictCourse.text(QStringLiteral("classroomName")));
    m_time->setText(getTime(m_dictCourse.text(QStringLiteral("beginDate"))) + QLatin1Char('-')
                    + getTime(m_dictCourse.text(QStringLiteral("endDate"))));
    m_countUncheck->setText(m_dictCourse.text(QStringLiteral("myNoSignNum")));
    // The count text is shown as given; only its integer value picks the colour, red unless zero.
    m_countUncheck->setTextColor(m_dictCourse.integer(QStringLiteral("myNoSignNum")) != 0 ? Qt::red : Qt::black);
    setAccessibleName(m_name->text());
    // The count is read out with its words, which on screen lie around it.
    setAccessibleDescription(QStringLiteral("未签到%1次").arg(m_countUncheck->text()));

    const bool unfolded = m_dictCourse.flag(QStringLiteral("isShowSign"));
    m_viewCheckin->setVisible(unfolded);
    // Folded, an empty list is passed, which hides every day view and shrinks the panel to 0 high.
    showRecords(unfolded ? m_dictCourse.list(QStringLiteral("sign")) : RecordList());
}

void MyCheckinCell::showRecords(const RecordList &records)
{
    const int count = records.size();
    const int rows = (count + kPerRow - 1) / kPerRow;
    m_viewCheckin->resize(kPanelWidth, rows * kDayRowHeight);
    m_viewCheckin->setRows(rows);
    // 300 / 5 gives 60-pixel columns.
    const int columnWidth = kPanelWidth / kPerRow;
    for (int i = 0; i < count; ++i) {
        // A day view is made only when i reaches the number made so far; its position depends only
        // on i, so it is set once.
        if (i == m_days.size()) {
            auto *day = new CheckinDayView(m_viewCheckin);
            day->setGeometry(i % kPerRow * columnWidth, i / kPerRow * kDayRowHeight, columnWidth, kDayRowHeight);
            m_days.append(day);
        }
        const Record record = records.at(i);
        m_days[i]->setDay(dayText(record.text(QStringLiteral("teachTime"))), record.flag(QStringLiteral("signStatus")));
    }
    // Only the views that changed side are touched: a long course and a short one in turn stay cheap.
    for (int i = count; i < m_shownDays; ++i)
        m_days[i]->hide();
    for (int i = m_shownDays; i < count; ++i)
        m_days[i]->show();
    m_shownDays = count;
}

CheckinDayView::CheckinDayView(QWidget *parent) : QWidget(parent)
{
}

void CheckinDayView::setDay(const QString &date, bool checkedIn)
{
    // An unchanged day skips the repaint, since load runs on every reuse of the row.
    if (date == m_date && checkedIn == m_checkedIn)
        return;
    m_date = date;
    m_checkedIn = checkedIn;
    setAccessibleName(date + (checkedIn ? QStringLiteral(" 已签到") : QStringLiteral(" 未签到")));
    update();
}

QString CheckinDayView::imageName() const
{
    return m_checkedIn ? QStringLiteral("my_checked") : QStringLiteral("my_unchecked");
}

QRect CheckinDayView::iconRect() const
{
    // The picture keeps its proportions inside the 28-point strip under the date.
    const QRect strip(0, kDateHeight - 3, width(), kIconHeight);
    QSize size = ImageStore::naturalSize(imageName());
    // With no usable natural size, the picture fills the whole strip.
    if (!size.isValid() || size.isEmpty())
        return strip;
    size.scale(strip.size(), Qt::KeepAspectRatio);
    // Centred: in a 60 by 28 strip, a 40 by 40 image scales to 28 by 28 at x 16.
    return QRect(strip.x() + (strip.width() - size.width()) / 2, strip.y() + (strip.height() - size.height()) / 2,
                 size.width(), size.height());
}

void CheckinDayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, width(), kDateHeight), Qt::AlignCenter, m_date);
    const QRect icon = iconRect();
    painter.drawPixmap(icon, ImageStore::pixmap(imageName(), icon.size()));
}
