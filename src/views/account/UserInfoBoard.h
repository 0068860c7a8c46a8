#pragma once

#include "core/PostImage.h"
#include "widgets/BaseBoard.h"

#include <QImage>
#include <QPointer>

class RemoteImageView;
class TextLabel;

// "我的": the user's avatar, nickname, academy and student number; a touch on the avatar picks a new
// picture, which "确 定" uploads as the avatar and writes back into the stored user.
class UserInfoBoard : public BaseBoard, public PostImageDelegate
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("UserInfoBoard");
    static inline const QString AVATAR = QStringLiteral("AVATAR");
    static inline const QString CAMERA = QStringLiteral("CAMERA");
    static inline const QString LOCAL = QStringLiteral("LOCAL");
    static inline const QString DONE = QStringLiteral("DONE");
    static constexpr int kMaxWidth = 640;

    explicit UserInfoBoard(QWidget *parent = nullptr);

    RemoteImageView *avatar() const { return m_avatar; }
    TextLabel *labelName() const { return m_labelName; }
    QImage imgTemp() const { return m_imgTemp; }
    PostImage *postImage() const { return m_postImage; }

    // Pictures wider than the limit come down to it, keeping their proportions; others stay as they are.
    static QImage scaledForUpload(const QImage &image);

    void uploadImageSuccess(const QList<UploadResult> &results) override;
    void uploadImageFailed() override;

private:
    void buildContent();
    void handleSignal(const QString &name);
    void choosePicture();
    void pick(bool camera);
    void picked(const QImage &image);
    void upload();

    RemoteImageView *m_avatar = nullptr;
    TextLabel *m_labelName = nullptr;
    QImage m_imgTemp;
    PostImage *m_postImage = nullptr;
};
