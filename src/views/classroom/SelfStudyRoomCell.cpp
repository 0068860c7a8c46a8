/*
 * Shows one free room's name and, below it, its free times, with the times label resized to the
 * height of its wrapped text. heightFor lets the table size a row before any cell exists, using
 * the same font and margins as loadContent.
 */
#include "views/classroom/SelfStudyRoomCell.h"

#include "ui_SelfStudyRoomCell.h"

#include "core/FaceText.h"
#include "platform/Screen.h"

#include <QFontMetrics>

#include <climits>

SelfStudyRoomCell::SelfStudyRoomCell(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::SelfStudyRoomCell>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground, true);
    m_ui->classroom->setFont(FaceText::systemFont(16));
    m_ui->time1->setFont(timeFont());
}

SelfStudyRoomCell::~SelfStudyRoomCell() = default;

QFont SelfStudyRoomCell::timeFont()
{
    return FaceText::systemFont(17);
}

int SelfStudyRoomCell::textHeight(const QString &text, int width)
{
    if (text.isEmpty())
        return 0;
    // Wraps at the given width with unbounded height; empty text counts as 0, so such a row is
    // only kOtherContent high.
    return QFontMetrics(timeFont()).boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap, text).height();
}

int SelfStudyRoomCell::heightFor(const Record &room, int screenWidth)
{
    // For a 375-wide screen the times wrap in 375 - 73 - 20 = 282 pixels.
    return textHeight(room.text(QStringLiteral("freeTime")), screenWidth - kTimeX - kRightMargin) + kOtherContent;
}

void SelfStudyRoomCell::loadContent(const Record &room)
{
    m_ui->classroom->setText(room.text(QStringLiteral("classroomName")));
    const QString times = room.text(QStringLiteral("freeTime"));
    m_ui->time1->setText(times);
    QLabel *label = m_ui->time1;
    // Takes the label's x from the form, whereas heightFor uses kTimeX; the heights agree while
    // the label sits at that x.
    const int width = Screen::screenSize().width() - label->x() - kRightMargin;
    label->setGeometry(label->x(), label->y(), width, textHeight(times, width));
}

QLabel *SelfStudyRoomCell::classroom() const { return m_ui->classroom; }
QLabel *SelfStudyRoomCell::time1() const { return m_ui->time1; }
