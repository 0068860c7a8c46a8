/*
 * Declares a profile board that is a screen, an HTTP responder and an image-upload delegate at
 * once: requests it starts report back to handleRequest, and logo uploads report to the two upload
 * callbacks. The signal names and tags are public so that buttons and sheets can send to it.
 * saveRefusal is static, so the text rules can be checked without a board.
 */
#pragma once

#include "core/PostImage.h"
#include "platform/HttpRequest.h"
#include "views/social/PublicAccountRecord.h"
#include "widgets/BaseBoard.h"

#include <QImage>
#include <QPointer>

class BaseButton;
class QLineEdit;
class RemoteImageView;
class SignalTextView;

// A public account's profile. Its owner edits name and description here and replaces the logo; every
// other user reads them and follows or stops following the account.
class PublicIntroBoard : public BaseBoard, public RequestResponder, public PostImageDelegate
{
    Q_OBJECT
    Q_PROPERTY(Record dictInfo READ dictInfo WRITE setDictInfo)
public:
    // Every button and sheet of this board sends under this class name, and the constructor
    // listens to all of it.
    static inline const QString kClass = QStringLiteral("PublicIntroBoard");
    static inline const QString ATTENTION = QStringLiteral("ATTENTION");
    static inline const QString CANCEL = QStringLiteral("CANCEL");
    static inline const QString UPDATE = QStringLiteral("UPDATE");
    static inline const QString HIDE = QStringLiteral("HIDE");
    static inline const QString LOGO = QStringLiteral("LOGO");
    static inline const QString CAMERA = QStringLiteral("CAMERA");
    static inline const QString LOCAL = QStringLiteral("LOCAL");

    // These tags tell apart the replies that arrive in handleRequest; each request is sent with
    // one of them.
    static constexpr int kUpdateTag = 9527;
    static constexpr int kFollowTag = 9528;
    static constexpr int kUnfollowTag = 9529;
    static inline const QString kUpdatePath = QStringLiteral("app/publicorg/upd_public_org_info.action");
    static inline const QString kFansPath = QStringLiteral("app/publicorg/publc_org_fans.action");
    static constexpr int kLogoType = 2;
    static constexpr int kMaxLogoWidth = 640;
    // saveRefusal applies these limits to the trimmed texts, in the units BlankText::units counts.
    static constexpr int kMaxNameUnits = 12;
    static constexpr int kMaxDescriptionUnits = 50;

    static inline const QString kSaveTitle = QStringLiteral("确  定");
    static inline const QString kFollowTitle = QStringLiteral("关 注");
    static inline const QString kUnfollowTitle = QStringLiteral("取消关注");

    explicit PublicIntroBoard(QWidget *parent = nullptr);

    Record dictInfo() const { return m_dictInfo; }
    // This only stores the record; it must be called before the views are created, because they
    // read it once.
    void setDictInfo(const Record &info) { m_dictInfo = info; }

    // The message that refuses the texts as typed, or a null text when they may be saved.
    static QString saveRefusal(const QString &name, const QString &description);

    bool isOwner() const { return m_isOwner; }
    RemoteImageView *avatar() const { return m_avatar; }
    QLineEdit *fieldName() const { return m_fieldName; }
    SignalTextView *textIntro() const { return m_textIntro; }
    BaseButton *btnDone() const { return m_btnDone; }
    QImage imgTemp() const { return m_imgTemp; }
    PostImage *postImage() const { return m_postImage; }

    void handleRequest(HttpRequest &request) override;
    void uploadImageSuccess(const QList<UploadResult> &results) override;
    void uploadImageFailed() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void createViews();
    void buildInputs();
    void showFollowed(bool followed);
    void handleSignal(const QString &name);
    void save();
    void sendFans(int tag);
    void chooseLogo();
    void pick(bool camera);
    void picked(const QImage &image);
    void hideKeyboard();

    PublicAccountRecord m_dictInfo;
    // The flag stays false until createViews compares the record's owner with the signed-in user.
    bool m_isOwner = false;
    RemoteImageView *m_avatar = nullptr;
    QLineEdit *m_fieldName = nullptr;
    SignalTextView *m_textIntro = nullptr;
    BaseButton *m_btnDone = nullptr;
    // This holds the last picked logo, already fitted for upload; the avatar shows it once the
    // upload succeeds.
    QImage m_imgTemp;
    // The guarded pointer becomes null when the uploader is destroyed, so picked can delete it
    // without touching a dangling pointer.
    QPointer<PostImage> m_postImage;
};
