/*
 * Lays out and fills one row of the lecture notes list from a CourseNoteRecord. The constructor
 * builds every widget once, including a fixed pool of comment lines. load asks NoteRowLayout for
 * all frames and the row height, then places, fills, shows or hides each widget, so a reused row
 * carries nothing over from its previous note. Buttons send their signals to the board's class
 * with the note as object, while picture taps arrive through receiveUiSignal and leave as
 * fullImageRequested.
 */
#include "views/classroom/ClassDetailCell.h"

#include "core/DataUtils.h"
#include "core/FaceText.h"
#include "core/Session.h"
#include "platform/RemoteImageView.h"
#include "platform/TextLabel.h"
#include "views/classroom/NoteRowLayout.h"
#include "views/social/VoiceView.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/MojiFaceView.h"
#include "widgets/NoteRowParts.h"
#include "widgets/UiConstants.h"

#include <QFontMetricsF>

#include <cmath>

namespace {


// A title-only button in the 14-point system font, used for the row's text actions.
BaseButton *textButton(const QString &title, const QColor &color, QWidget *parent)
{
    auto *button = new BaseButton(parent);
    button->setTitle(title);
    button->setTitleColor(color);
    button->setTitleFont(FaceText::systemFont(14));
    return button;
}

} // namespace

ClassDetailCell::ClassDetailCell(QWidget *parent)
    : QWidget(parent)
    , m_avatar(AvatarView::initFrame(QRect(10, 10, 40, 40), QString(), Qt::transparent, this))
    , m_name(BaseLabel::plainLabel(15, Qt::black, this))
    , m_time(BaseLabel::plainLabel(12, UiConstants::kTextGrey, this))
    , m_content(BaseLabel::plainLabel(NoteRowLayout::kTextFontSize, UiConstants::kTextGrey, this))
    , m_voiceView(new VoiceView(this))
    , m_del(textButton(QStringLiteral("删除"), UiConstants::kTextGrey, this))
    , m_comment(textButton(QStringLiteral("评论"), UiConstants::kTextGrey, this))
    , m_heart(BaseButton::initBaseBtn(QStringLiteral("heart_red"), QString(), this))
    , m_heartCount(textButton(QString(), UiConstants::kTextGrey, this))
    , m_allComment(textButton(QStringLiteral("查看全部评论"), Qt::black, this))
    , m_photo(this, kClass, PHOTO_FULL)
{
    m_content->setNumberOfLines(0);
    m_content->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The pool holds NoteRowLayout::kMaxComments lines; load shows only as many as the layout
    // places.
    for (int j = 0; j < NoteRowLayout::kMaxComments; ++j) {
        auto *line = new MojiFaceView(this);
        line->hide();
        m_commentContent.append(line);
    }
    // The action buttons keep these frames at the top of the row; load never moves them.
    m_del->setGeometry(190, 0, 45, 40);
    m_comment->setGeometry(235, 0, 50, 40);
    m_heart->setGeometry(275, 0, 22, 40);
    m_heart->setAccessibleName(QStringLiteral("赞"));
    m_heartCount->setGeometry(297, 0, 35, 40);
    // The count starts beside the heart: centred in a frame that runs past the screen's edge, two
    // digits were cut there.
    m_heartCount->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_heartCount->setAccessibleName(QStringLiteral("赞"));
    m_allComment->hide();
}

void ClassDetailCell::load()
{
    const CourseNoteRecord &note = m_dictNote;
    const QVariant object = QVariant::fromValue<Record>(note);
    const NoteRowLayout::Layout place = NoteRowLayout::layout(note);

    const bool own = Session::isSignedInUser(note.userId());
    // isTeacher is compared with 1: a teacher's name gets the 老师 suffix and kTeacherColor.
    if (note.isTeacher() == 1) {
        m_name->setText(QStringLiteral("%1老师").arg(note.userNickName()));
        m_name->setTextColor(kTeacherColor);
    } else {
        m_name->setText(note.userNickName());
        m_name->setTextColor(Qt::black);
    }
    // The own-note colour is applied last, so it wins even over the teacher colour.
    if (own)
        m_name->setTextColor(kOwnColor);
    m_time->setText(DataUtils::getMessageTime(note.createDate()));
    m_avatar->setImageUrl(note.userPicUrl(), QString());

    const int nameWidth = int(std::ceil(QFontMetricsF(m_name->font()).horizontalAdvance(m_name->text())));
    m_name->setGeometry(60, 10, nameWidth, 20);
    // The time starts 10 pixels after the measured name: a 45-pixel name puts it at x 115.
    m_time->setGeometry(60 + nameWidth + 10, 13, 200, 17);

    // A voice note shows the voice view in the body frame instead of the text.
    m_content->setVisible(!place.voice);
    m_voiceView->setVisible(place.voice);
    if (place.voice) {
        m_voiceView->setGeometry(NoteRowParts::pixelRect(place.body));
        m_voiceView->loadData(note);
    } else {
        m_content->setText(note.content());
        m_content->setGeometry(NoteRowParts::pixelRect(place.body));
    }

    // Only the signed-in user's own notes show 删除, yet the signal is set on every row, so a reused
    // button never keeps an old note.
    m_del->setVisible(own);
    m_del->setSignal(kBoardClass, DEL_ALERT, object);

    m_photo.show(note.pics(), place.pictures);

    // The count hides at zero praises; visibility uses praiseNum as an integer, and the title uses
    // its text form.
    m_heartCount->setVisible(note.integer(QStringLiteral("praiseNum")) >= 1);
    m_heartCount->setTitle(note.praiseNum());

    const int n = note.integer(QStringLiteral("commentNum"));
    // For example, commentNum 0 gives 评论, and 3 gives 评论3.
    m_comment->setTitle(n < 1 ? QStringLiteral("评论") : QStringLiteral("评论%1").arg(note.commentNum()));
    const RecordList comments = note.comments();
    for (int j = 0; j < m_commentContent.size(); ++j) {
        MojiFaceView *line = m_commentContent.at(j);
        // The layout's comment frames, not comments.size(), decide how many lines show; lines
        // beyond them are hidden.
        if (j >= place.comments.size()) {
            line->hide();
            continue;
        }
        const CommentRecord comment = comments.at(j);
        line->setGeometry(NoteRowParts::pixelRect(place.comments.at(j)));
        line->setCommentName(comment.commentUserName() + u':');
        line->showMessage(NoteRowLayout::commentSegments(comment), NoteRowLayout::kTextWidth);
        line->show();
    }
    // The 查看全部评论 button shows only when the layout gives it a frame.
    m_allComment->setVisible(place.allComments.has_value());
    if (place.allComments)
        m_allComment->setGeometry(NoteRowParts::pixelRect(*place.allComments));
    m_allComment->setSignal(kBoardClass, COMMENT_ALL, object);

    m_comment->setSignal(kBoardClass, COMMENT, object);
    m_heart->setSignal(kBoardClass, LIKE, object);
    m_heartCount->setSignal(kBoardClass, LIKE, object);
    // The row width is fixed at 320, and the height is the layout's, rounded up: 187.2 becomes
    // 188.
    resize(320, int(std::ceil(place.height)));
}

bool ClassDetailCell::receiveUiSignal(const UiSignal &signal)
{
    // Only PHOTO_FULL under the cell's own class is taken; any other signal returns false.
    if (!signal.is(kClass, PHOTO_FULL))
        return false;
    // The object is the picture index. An index without a view emits nothing, but the signal still
    // counts as handled.
    const int index = signal.object().toInt();
    if (RemoteImageView *view = m_photo.view(index))
        emit fullImageRequested(m_dictNote.pics(), view, index);
    return true;
}
