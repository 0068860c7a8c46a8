/*
 * Fills one reusable note row using the geometry ClassNoteLayout computes for the note. load()
 * places every view and shows either the text or the voice view. It points the delete, like and
 * comment buttons at the hosting screen's class, with the note as each signal's object. Picture
 * taps come back to this cell as PHOTO_FULL and are forwarded to whichever host setIsCourseNote
 * selects.
 */
#include "views/social/ClassNoteCell.h"

#include "core/DataUtils.h"
#include "core/FaceText.h"
#include "core/Session.h"
#include "platform/RemoteImageView.h"
#include "platform/TextLabel.h"
#include "views/social/ClassNoteLayout.h"
#include "views/social/VoiceView.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/CapPicture.h"
#include "widgets/FullImageHost.h"

#include <cmath>

namespace {

const QColor kGrey(137, 137, 137);
const QColor kRuleColor(220, 220, 220);
constexpr int kSmallFont = 12;

// Every label starts as a single line; the constructor lifts that limit for the content label
// only.
TextLabel *label(int points, const QColor &color, Qt::Alignment alignment, QWidget *parent)
{
    TextLabel *label = BaseLabel::initLabel(QString(), FaceText::systemFont(points), color, alignment, parent);
    label->setNumberOfLines(1);
    return label;
}

BaseButton *textButton(const QString &title, QWidget *parent)
{
    auto *button = new BaseButton(parent);
    button->setTitle(title);
    button->setTitleColor(kGrey);
    button->setTitleFont(FaceText::systemFont(kSmallFont));
    button->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return button;
}

// A rule ignores the mouse, so presses on it reach whatever lies beneath.
QWidget *hairline(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, kRuleColor);
    line->setPalette(palette);
    return line;
}

// A hairline is half a point: one pixel at this scale.
QRect ruleRect(const QRectF &rule)
{
    // y is floored while x and width are rounded, so a rule at y 43.5 lands on pixel row 43.
    return QRect(int(std::lround(rule.x())), int(std::floor(rule.y())), int(std::lround(rule.width())), 1);
}

} // namespace

// All parts are created once here and only repositioned and refilled by load().
ClassNoteCell::ClassNoteCell(QWidget *parent)
    : QWidget(parent)
    , m_line(new CapPicture(QStringLiteral("list_left_line"), 36, this))
    , m_background(new CapPicture(QStringLiteral("list_content_bg"), 26, this))
    , m_courseName(label(16, Qt::black, Qt::AlignLeft | Qt::AlignVCenter, this))
    , m_topRule(hairline(this))
    , m_content(label(ClassNoteLayout::kTextFontSize, kGrey, Qt::AlignLeft | Qt::AlignTop, this))
    , m_voiceView(new VoiceView(this))
    , m_bottomRule(hairline(this))
    , m_time(label(kSmallFont, kGrey, Qt::AlignLeft | Qt::AlignVCenter, this))
    , m_author(label(kSmallFont, kGrey, Qt::AlignRight | Qt::AlignVCenter, this))
    , m_noteWord(label(kSmallFont, kGrey, Qt::AlignLeft | Qt::AlignVCenter, this))
    , m_delIcon(BaseButton::pictureButton(QStringLiteral("del"), QStringLiteral("删除"), this))
    , m_del(textButton(QStringLiteral("删除"), this))
    , m_comment(textButton(QString(), this))
    , m_heart(BaseButton::pictureButton(QStringLiteral("heart_red"), QStringLiteral("赞"), this))
    , m_praise(textButton(QString(), this))
    , m_photos(this, kClass, PHOTO_FULL)
{
    m_content->setNumberOfLines(0);
    // This is the only fixed text in the row; every other text is set per note in load().
    m_noteWord->setText(QStringLiteral("笔记"));
    m_praise->setAccessibleName(QStringLiteral("赞"));
}

void ClassNoteCell::load()
{
    // Everything is read from the stored note, so setDictNote must run before load().
    const CourseNoteRecord &note = m_dictNote;
    const ClassNoteLayout::Layout place = ClassNoteLayout::layout(note);
    using NoteRowParts::pixelRect;

    m_line->setGeometry(pixelRect(place.line));
    m_background->setGeometry(pixelRect(place.background));
    m_courseName->setText(note.courseName());
    m_courseName->setGeometry(pixelRect(place.courseName));
    m_topRule->setGeometry(ruleRect(place.topRule));

    // Both views are toggled on every load, since a reused row may have shown the other kind last
    // time.
    m_content->setVisible(!place.voice);
    m_voiceView->setVisible(place.voice);
    if (place.voice) {
        m_voiceView->setGeometry(pixelRect(place.body));
        m_voiceView->loadData(note);
    } else {
        m_content->setText(note.content());
        m_content->setGeometry(pixelRect(place.body));
    }

    // The note's pictures are shown in the rects the layout gave; an empty list yields no rects.
    m_photos.show(note.pics(), place.pictures);
    m_bottomRule->setGeometry(ruleRect(place.bottomRule));

    // The bottom row's x positions are fixed. Only its top follows the layout, rounded to a whole
    // pixel.
    const int rowTop = int(std::lround(place.bottomRow.y()));
    const int rowHeight = int(ClassNoteLayout::kBottomRowHeight);
    m_time->setText(DataUtils::getMessageTime(note.createDate()));
    m_time->setGeometry(37, rowTop, 80, rowHeight);
    m_author->setText(note.userNickName());
    m_author->setGeometry(40, rowTop, 80, rowHeight);
    m_noteWord->setGeometry(120, rowTop, 30, rowHeight);
    // The two icons are 15 and 14 px high and set 5 px below the row's top.
    m_delIcon->setGeometry(160, rowTop + 5, 15, 15);
    m_del->setGeometry(177, rowTop, 28, rowHeight);
    m_comment->setTitle(QStringLiteral("评论%1").arg(note.integer(QStringLiteral("commentNum"))));
    m_comment->setGeometry(205, rowTop, 50, rowHeight);
    m_heart->setGeometry(255, rowTop + 5, 16, 14);
    m_praise->setTitle(QString::number(note.integer(QStringLiteral("praiseNum"))));
    m_praise->setGeometry(273, rowTop, 35, rowHeight);

    // Actions are sent under the host screen's class, so that screen, not the cell, handles
    // delete, like and comment.
    const QString target = signalClass();
    const QVariant object = QVariant::fromValue<Record>(note);
    const bool own = Session::isSignedInUser(note.userId());
    // Delete shows only on the signed-in user's own notes. Both delete buttons are given their
    // signal in either case.
    m_delIcon->setVisible(own);
    m_del->setVisible(own);
    m_delIcon->setSignal(target, DEL_NOTE, object);
    m_del->setSignal(target, DEL_NOTE, object);
    m_heart->setSignal(target, LIKE_NOTE, object);
    m_praise->setSignal(target, LIKE_NOTE, object);
    m_comment->setSignal(target, COMMENT, object);

    // The width is fixed at 320. The height rounds up so the layout's fractional last pixel is not
    // cut off.
    resize(320, int(std::ceil(place.height)));
}

bool ClassNoteCell::receiveUiSignal(const UiSignal &signal)
{
    // Any other signal returns false and is left for other receivers.
    if (!signal.is(kClass, PHOTO_FULL))
        return false;
    const int index = signal.object().toInt();
    // Hosts are held by QPointer, so a destroyed screen yields null. The cast then gives null and
    // nothing opens, though the signal still counts as handled.
    QWidget *host = m_isCourseNote ? m_courseNoteBoard.data() : m_board.data();
    RemoteImageView *view = m_photos.view(index);
    if (auto *photoHost = dynamic_cast<FullImageHost *>(host); photoHost && view)
        photoHost->showFullImage(m_dictNote.pics(), view, index);
    return true;
}
