#pragma once

#include "platform/RemoteImageView.h"
#include "platform/UiSignal.h"
#include "views/social/PublicPostRecord.h"

#include <QList>
#include <QWidget>

class BaseButton;
class MojiFaceView;
class TextLabel;

// One post of the timeline: the account's logo and name, the post's age, its text with faces, up to
// nine pictures, the first five comments and the link to all of them. Rows are reused: load() sets
// every view's content, place and visibility from the post anew.
class PublicInfoCell : public QWidget, public UiSignalReceiver
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("PublicInfoCell");
    static inline const QString PHOTO_FULL = QStringLiteral("PHOTO_FULL");
    // What the post's links send, declared by the timeline.
    static inline const QString kViewClass = QStringLiteral("PublicInfoView");
    static inline const QString COMMENT = QStringLiteral("COMMENT");
    static inline const QString COMMENT_ALL = QStringLiteral("COMMENT_ALL");
    static inline const QString kAllCommentsText = QStringLiteral("查看全部评论");

    static constexpr int kWidth = 320;

    explicit PublicInfoCell(QWidget *parent = nullptr);

    void setDictInfo(const PublicPostRecord &post) { m_dictInfo = post; }
    PublicPostRecord dictInfo() const { return m_dictInfo; }
    void load();

    RemoteImageView *avatar() const { return m_avatar; }
    TextLabel *labelName() const { return m_labelName; }
    TextLabel *labelTime() const { return m_labelTime; }
    BaseButton *labelComment() const { return m_labelComment; }
    MojiFaceView *content() const { return m_content; }
    const QList<RemoteImageView *> &photo() const { return m_photo; }
    const QList<MojiFaceView *> &commentContent() const { return m_commentContent; }
    BaseButton *allComment() const { return m_allComment; }

    bool receiveUiSignal(const UiSignal &signal) override;

signals:
    // A picture tapped: the tab opens the photo browser on the post's pictures from it.
    void fullImageRequested(const RecordList &pics, RemoteImageView *view, int index);

private:
    PublicPostRecord m_dictInfo;
    RemoteImageView *m_avatar;
    TextLabel *m_labelName;
    TextLabel *m_labelTime;
    BaseButton *m_labelComment;
    MojiFaceView *m_content;
    QList<RemoteImageView *> m_photo;
    QList<MojiFaceView *> m_commentContent;
    BaseButton *m_allComment;
};
