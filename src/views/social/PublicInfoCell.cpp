/*
 * Draws one timeline post into a reusable row. The constructor makes a fixed pool of views: one
 * picture view per allowed picture, each with a clear tap button, and one line per allowed
 * comment, all hidden. load() asks PublicPostLayout for every frame from the post, then fills,
 * places and shows the views it needs and hides the rest. A picture's tap comes back through
 * receiveUiSignal as its index and leaves as fullImageRequested. The comment links send the post
 * itself, as a Record, to the timeline's class.
 */
#include "views/social/PublicInfoCell.h"

#include "core/DataUtils.h"
#include "core/FaceText.h"
#include "platform/TextLabel.h"
#include "views/social/PublicPostLayout.h"
#include "widgets/AvatarView.h"
#include "widgets/BaseButton.h"
#include "widgets/BaseLabel.h"
#include "widgets/MojiFaceView.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

const QColor kTimeGrey(137, 137, 137);
const QColor kLinkBlue(52, 115, 183);
constexpr double kMaxNameWidth = 160;

BaseButton *textButton(const QString &title, const QColor &color, int points, QWidget *parent)
{
    auto *button = new BaseButton(parent);
    button->setTitle(title);
    button->setTitleColor(color);
    button->setTitleFont(FaceText::systemFont(points));
    return button;
}

QRect pixelRect(const QRectF &rect)
{
    // x, y and width are rounded to the nearest pixel and the height is rounded up, so a frame is
    // never shorter than the layout's; for example, (10.4, 20.6, 99.5, 30.2) becomes (10, 21, 100,
    // 31).
    return QRect(int(std::lround(rect.x())), int(std::lround(rect.y())), int(std::lround(rect.width())),
                 int(std::ceil(rect.height())));
}

QString thumbnail(const QString &url)
{
    // An empty address stays empty instead of becoming the suffix alone.
    return url.isEmpty() ? QString() : url + QStringLiteral("_z100x100");
}

} // namespace

PublicInfoCell::PublicInfoCell(QWidget *parent)
    : QWidget(parent)
    , m_avatar(AvatarView::initFrame(QRect(10, 10, 40, 40), QString(), Qt::transparent, this))
    , m_labelName(BaseLabel::plainLabel(15, Qt::black, this))
    , m_labelTime(BaseLabel::plainLabel(12, kTimeGrey, this))
    , m_labelComment(textButton(QStringLiteral("评论"), kLinkBlue, 13, this))
    , m_content(new MojiFaceView(this))
    , m_allComment(textButton(kAllCommentsText, Qt::black, 14, this))
{
    m_labelName->setNumberOfLines(0);
    m_labelComment->setGeometry(kWidth - 60, 0, 60, 38);
    // Every picture view exists from the start; load() only moves, fills and shows or hides them.
    for (int i = 0; i < PublicPostLayout::kMaxPictures; ++i) {
        auto *photo = new RemoteImageView(this);
        photo->setContentMode(RemoteImageView::ContentMode::AspectFill);
        photo->setClipsToBounds(true);
        // Tapped through a clear button over it, so the keyboard and readers reach it.
        auto *tap = new BaseButton(photo);
        tap->setGeometry(0, 0, int(PublicPostLayout::kPictureSize), int(PublicPostLayout::kPictureSize));
        tap->setAccessibleName(QStringLiteral("查看图片%1").arg(i + 1));
        tap->setSignal(kClass, PHOTO_FULL, i);
        photo->hide();
        m_photo.append(photo);
    }
    for (int j = 0; j < PublicPostLayout::kMaxComments; ++j) {
        auto *line = new MojiFaceView(this);
        line->hide();
        m_commentContent.append(line);
    }
    m_allComment->hide();
}

void PublicInfoCell::load()
{
    const PublicPostRecord &post = m_dictInfo;
    const QVariant object = QVariant::fromValue<Record>(post);
    const PublicPostLayout::Layout place = PublicPostLayout::layout(post);

    m_avatar->setImageUrl(thumbnail(post.publicOrgPic()), QStringLiteral("default_avatar"));
    m_labelName->setText(post.publicOrgName());
    // The measured name is rounded up and capped: a name measuring 93.2 gets 94 and puts the time
    // at x 159, while one measuring 200 is held to 160.
    const double nameWidth =
            std::min(kMaxNameWidth, std::ceil(QFontMetricsF(m_labelName->font()).horizontalAdvance(post.publicOrgName())));
    m_labelName->setGeometry(60, 0, int(nameWidth), 40);
    m_labelTime->setText(DataUtils::getMessageTime(post.createDate()));
    m_labelTime->setGeometry(60 + int(nameWidth) + 5, 12, 240, 17);
    m_labelComment->setSignal(kViewClass, COMMENT, object);

    m_content->setGeometry(pixelRect(place.content));
    m_content->showMessage(DataUtils::sharedInstance()->getMessageArray(post.content()), PublicPostLayout::kTextWidth);

    const RecordList pics = post.pics();
    // Index i walks the layout's frames and the post's pictures together; views past the layout's
    // count are hidden so a reused row shows none of the last post's pictures.
    for (int i = 0; i < m_photo.size(); ++i) {
        RemoteImageView *photo = m_photo.at(i);
        if (i >= place.pictures.size()) {
            photo->hide();
            continue;
        }
        photo->setGeometry(pixelRect(place.pictures.at(i)));
        photo->setImageUrl(thumbnail(pics.at(i).text(QStringLiteral("url"))), QStringLiteral("default_img"));
        photo->show();
    }

    const RecordList comments = post.comments();
    for (int j = 0; j < m_commentContent.size(); ++j) {
        MojiFaceView *line = m_commentContent.at(j);
        if (j >= place.comments.size()) {
            line->hide();
            continue;
        }
        // Lines past the layout's comment count were hidden above; these take their frames from
        // the layout.
        const CommentRecord comment = comments.at(j);
        line->setGeometry(pixelRect(place.comments.at(j)));
        line->setCommentName(comment.userNickName() + u':');
        line->showMessage(PublicPostLayout::commentSegments(comment), PublicPostLayout::kTextWidth);
        line->show();
    }
    // Shown only when the layout gives it a frame, but its signal is set for every post.
    m_allComment->setVisible(place.allComments.has_value());
    if (place.allComments)
        m_allComment->setGeometry(pixelRect(*place.allComments));
    m_allComment->setSignal(kViewClass, COMMENT_ALL, object);
    // The same rounded-up height the timeline gives this row, so cell and row agree.
    resize(kWidth, int(std::ceil(place.height)));
}

bool PublicInfoCell::receiveUiSignal(const UiSignal &signal)
{
    if (!signal.is(kClass, PHOTO_FULL))
        return false;
    const int index = signal.object().toInt();
    // Any PHOTO_FULL signal of this class is taken as handled; an index outside the pool emits
    // nothing.
    if (index >= 0 && index < m_photo.size())
        emit fullImageRequested(m_dictInfo.pics(), m_photo.at(index), index);
    return true;
}
