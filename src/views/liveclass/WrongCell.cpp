/*
 * Builds the rows of the wrong-answer list: WrongCell shows a test's name and a rich-text count,
 * and WrongSectionHeader shows a course's name over a painted separator. Both stay empty until
 * loadContent or setCourseName is called, and each copies the shown text into its accessible name.
 */
#include "views/liveclass/WrongCell.h"

#include "core/FaceText.h"
#include "platform/Screen.h"
#include "platform/TextLabel.h"
#include "widgets/BaseLabel.h"
#include "widgets/UiConstants.h"

#include <QLabel>
#include <QPainter>

namespace {

const QColor kGrey(0x80, 0x80, 0x80);
const QColor kSeparator(0xE4, 0xE4, 0xE4);

QString span(const QString &text, const QColor &color)
{
    // The text is HTML-escaped first, so markup in a count shows as characters instead of being
    // parsed.
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(), text.toHtmlEscaped());
}

// Widgets are whole points high: the half-point separator is painted in the lower half of one.
class HalfPointLine : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(0, 0.5, width(), 0.5), kSeparator);
    }
};

} // namespace

WrongCell::WrongCell(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("WrongCell { background: white; }"));
    const int screenWidth = Screen::screenSize().width();
    m_name = BaseLabel::initLabel(QString(), FaceText::systemFont(15), Qt::black, Qt::AlignLeft, this);
    m_name->setGeometry(50, 0, 150, kHeight);
    m_countNum = new QLabel(this);
    m_countNum->setTextFormat(Qt::RichText);
    // A rich-text label takes mouse presses for its own text handling; here the whole row is the
    // target of a click, its count included.
    m_countNum->setTextInteractionFlags(Qt::NoTextInteraction);
    m_countNum->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_countNum->setFont(FaceText::systemFont(15));
    m_countNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Moved as the prototype is when loaded: 200 points from the screen's right edge, 180 wide.
    m_countNum->setGeometry(screenWidth - 200, 0, 180, kHeight);
}

QString WrongCell::countText(const QString &errorNum)
{
    // For "12" the result is three spans on one line: grey 共, green 12, grey 道错题.
    return span(QStringLiteral("共"), kGrey) + span(errorNum, UiConstants::kTestGreen)
           + span(QStringLiteral("道错题"), kGrey);
}

void WrongCell::loadContent(const Record &wrong)
{
    const QString count = wrong.text(QStringLiteral("errorNum"));
    m_name->setText(wrong.text(QStringLiteral("examName")));
    m_countNum->setText(countText(count));
    setAccessibleName(m_name->text());
    // The description is built from the plain count, so a screen reader hears no markup.
    setAccessibleDescription(QStringLiteral("共%1道错题").arg(count));
}

WrongSectionHeader::WrongSectionHeader(int width, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("WrongSectionHeader { background: white; }"));
    resize(width, kHeight);
    QFont bold = FaceText::systemFont(20);
    bold.setBold(true);
    m_title = BaseLabel::initLabel(QString(), bold, Qt::black, Qt::AlignLeft, this);
    m_title->setGeometry(50, 0, 250, kHeight);
    m_separator = new HalfPointLine(this);
    m_separator->setGeometry(0, kHeight - 1, width, 1);
}

void WrongSectionHeader::setCourseName(const QString &name)
{
    m_title->setText(name);
    setAccessibleName(name);
}

void WrongSectionHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Each resize spans the separator across the new width, but it stays at kHeight - 1, so a
    // header made taller keeps it at the same y.
    m_separator->setGeometry(0, kHeight - 1, width(), 1);
}
