#pragma once

#include "core/PostImage.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"
#include "widgets/FaceSelectView.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <optional>

class FaceSelectView;
class QScrollArea;
class SignalTextView;

// "发布": the owner of a public account writes a post, a text with faces and up to nine album
// pictures. The pictures go up first, then the post with their ids; on success the screen closes and
// the public-accounts tab hears that there is something new.
class PublishBoard : public BaseBoard, public PostImageDelegate, public FaceSelectOwner, public RequestResponder
{
    Q_OBJECT
    Q_PROPERTY(Record dictPublic READ dictPublic WRITE setDictPublic)
public:
    static inline const QString kClass = QStringLiteral("PublishBoard");
    static inline const QString ADD = QStringLiteral("ADD");
    static inline const QString POST = QStringLiteral("POST");
    static inline const QString DEL = QStringLiteral("DEL");
    static inline const QString FACE = QStringLiteral("FACE");
    static inline const QString HIDE = QStringLiteral("HIDE");

    static inline const QString kPath = QStringLiteral("app/publicorg/add_public_org_msg.action");
    static constexpr int kTag = 9527;
    static constexpr int kMaxPictures = 9;
    static constexpr int kThumbTag = 9527;
    static inline const QString kEmptyTip = QStringLiteral("请输入您的信息");
    static inline const QString kFullTip = QStringLiteral("您最多可以同时上传9张照片");
    static inline const QString kBusyTip = QStringLiteral("正在发布");
    static inline const QString kDoneTip = QStringLiteral("发布成功");

    explicit PublishBoard(QWidget *parent = nullptr);

    // The account the post goes to; only its id is read.
    Record dictPublic() const { return m_dictPublic; }
    void setDictPublic(const Record &account) { m_dictPublic = account; }

    SignalTextView *textView() const { return m_textView; }
    QList<QImage> arrayImages() const { return m_arrayImages; }
    QScrollArea *scrollVPhoto() const { return m_scrollVPhoto; }
    FaceSelectView *faceChooseView() const { return m_faceChooseView; }
    PostImage *postImage() const { return m_postImage; }

    // Adds a picked picture as the album hands it over (scaled down when wide).
    void addPicture(const QImage &picture);
    void removePicture(int index);

    void chooseFace(const QString &token) override;
    void delFace() override;
    void uploadImageSuccess(const QList<UploadResult> &results) override;
    void uploadImageFailed() override;
    void handleRequest(HttpRequest &request) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildContent();
    void handleSignal(const UiSignal &signal);
    void addTapped();
    void showFaces();
    void hideKeyboard();
    void publish();
    void postPublicMsg(const std::optional<QString> &picIds);
    void reloadImages();

    Record m_dictPublic;
    QList<QImage> m_arrayImages;
    SignalTextView *m_textView = nullptr;
    QWidget *m_vi = nullptr;
    QScrollArea *m_scrollVPhoto = nullptr;
    QPointer<FaceSelectView> m_faceChooseView;
    QPointer<PostImage> m_postImage;
};
