/*
 * Draws one notice as a list row. The constructor places fixed labels for the office, the eye
 * icon, the reader count and the date, plus a CardBackground that holds the title and summary
 * labels. setDictNote stores the record, and load fills the labels and then runs layoutCard.
 * layoutCard sizes the card from the record's cached height field and sets the text heights with
 * textHeight, the same measure heightFor uses to compute that cached height.
 */
#include "views/social/NotesCell.h"

#include "core/FaceText.h"
#include "platform/ImageStore.h"
#include "platform/Screen.h"
#include "platform/StretchablePixmap.h"
#include "platform/TextLabel.h"
#include "widgets/BaseLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

// Pixel caps of the card picture that keep their size while its middle stretches.
constexpr int kLeftCap = 5;
constexpr int kTopCap = 8;
// Inner margin of the texts on the card: 2 × 8 + kTextWidth 286 = 302, the card's width on a
// 320-wide cell.
constexpr int kInset = 8;
// Above the card: the office line and the date line; below the texts: the card's margins.
constexpr int kOtherContent = 80;
// Row height minus this gives the card's height: the card starts at y = 50 and ends 5 px above the
// row's bottom, since 80 - 55 = 25 px of card exceed the texts.
constexpr int kAboveCard = 55;
const QColor kGreen = QColor::fromRgbF(0.29, 0.67, 0.11);
const QColor kNoteGrey = QColor::fromRgbF(0.47, 0.47, 0.47);
const QColor kDarkGrey = QColor::fromRgbF(0.15, 0.15, 0.15);
const QString kVisitCount = QStringLiteral("visitCount");

QFont boldFont(int points)
{
    QFont font = FaceText::systemFont(points);
    font.setBold(true);
    return font;
}

// The card's picture, stretched between its caps.
class CardBackground : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Redrawn at the current size on every paint, so the card follows its geometry.
        StretchablePixmap::draw(painter, rect(), ImageStore::pixmap(QStringLiteral("noti_bg")), kLeftCap, kTopCap);
    }
};

} // namespace

NotesCell::NotesCell(QWidget *parent) : QWidget(parent)
{
    // Translucent, so the list's background shows around the card.
    setAttribute(Qt::WA_TranslucentBackground, true);
    m_source = BaseLabel::initLabel(QString(), boldFont(16), kGreen, Qt::AlignLeft, this);
    m_source->setNumberOfLines(1);
    m_source->setGeometry(18, 10, 200, 20);
    m_eye = new QLabel(this);
    m_eye->setPixmap(ImageStore::pixmap(QStringLiteral("eye")));
    m_eye->setAlignment(Qt::AlignCenter);
    m_eye->setAccessibleName(QStringLiteral("阅读人数"));
    m_eye->setGeometry(230, 10, 30, 20);
    m_count = BaseLabel::initLabel(QString(), FaceText::systemFont(15), kNoteGrey, Qt::AlignLeft, this);
    m_count->setNumberOfLines(1);
    m_count->setGeometry(260, 10, 100, 20);
    m_time = BaseLabel::initLabel(QString(), FaceText::systemFont(13), kNoteGrey, Qt::AlignLeft, this);
    m_time->setNumberOfLines(1);
    m_time->setGeometry(18, 30, 200, 15);
    m_bg = new CardBackground(this);
    // The texts lie on the card, so they are its children.
    m_title = BaseLabel::initLabel(QString(), titleFont(), kDarkGrey, Qt::AlignLeft | Qt::AlignTop, m_bg);
    m_content = BaseLabel::initLabel(QString(), contentFont(), kNoteGrey, Qt::AlignLeft | Qt::AlignTop, m_bg);
    // Starts at the height of everything but the texts.
    resize(Screen::screenSize().width(), kOtherContent);
}

QFont NotesCell::titleFont()
{
    return boldFont(16);
}

QFont NotesCell::contentFont()
{
    return FaceText::systemFont(13);
}

int NotesCell::textHeight(const QString &text, const QFont &font, int width)
{
    if (text.isEmpty())
        return 0;
    // An empty text adds nothing. The very tall box leaves only the width to limit wrapping.
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, text).height();
}

double NotesCell::heightFor(const Record &notice)
{
    // Measured at the fixed kTextWidth, while layoutCard measures at the card's real width. The
    // two agree only on a 320-wide cell: 320 - 18 - 16 = 286.
    return textHeight(notice.text(QStringLiteral("title")), titleFont(), kTextWidth)
           + textHeight(notice.text(QStringLiteral("description")), contentFont(), kTextWidth) + kOtherContent;
}

void NotesCell::setDictNote(const Record &notice)
{
    m_dictNote = notice;
    load();
}

void NotesCell::load()
{
    m_source->setText(m_dictNote.text(QStringLiteral("academySign")));
    m_count->setText(m_dictNote.text(kVisitCount));
    m_time->setText(m_dictNote.text(QStringLiteral("createDate")));
    m_title->setText(m_dictNote.text(QStringLiteral("title")));
    m_content->setText(m_dictNote.text(QStringLiteral("description")));
    setAccessibleName(m_title->text());
    layoutCard();
}

void NotesCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The card's width follows the cell's, so the texts must be measured again.
    layoutCard();
}

void NotesCell::layoutCard()
{
    const int height = int(m_dictNote.number(QStringLiteral("height")));
    const int cardTop = m_time->geometry().bottom() + 1 + 5;
    // Clamped so a missing or too-small height gives an empty card rather than a negative size.
    m_bg->setGeometry(9, cardTop, width() - 18, std::max(0, height - kAboveCard));

    const int textWidth = m_bg->width() - 2 * kInset;
    // Text widths come from the card, not from kTextWidth, so wrapping follows the actual width.
    m_title->setGeometry(kInset, kInset, textWidth, textHeight(m_title->text(), titleFont(), textWidth));
    m_content->setGeometry(kInset, m_title->geometry().bottom() + 1 + 5, textWidth,
                           textHeight(m_content->text(), contentFont(), textWidth));
}
