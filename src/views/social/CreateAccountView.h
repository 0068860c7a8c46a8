#pragma once

#include "core/PostImage.h"
#include "platform/UiSignal.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QScrollArea;
class RemoteImageView;
class Screen;
class SignalTextView;

// The application form for a new public account, a page of the public-accounts tab: a logo, a name
// and a short description. Applying checks the texts, uploads the logo, then sends the application;
// a granted one empties the form and shows the confirmation screen.
//
// The tab makes it once and keeps it: construct it with the page's frame, call loadContent() once,
// setPublicBoard() with the tab, and hideKeyboard() when another page comes to the front. What the
// user typed or picked stays across page switches until an answer empties the form.
class CreateAccountView : public QWidget, public UiSignalReceiver, public PostImageDelegate, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("CreateAccountView");
    static inline const QString LOGO = QStringLiteral("LOGO");
    static inline const QString CAMERA = QStringLiteral("CAMERA");
    static inline const QString LOCAL = QStringLiteral("LOCAL");
    static inline const QString DONE = QStringLiteral("DONE");
    static inline const QString HIDE = QStringLiteral("HIDE");

    static inline const QString kPath = QStringLiteral("app/publicorg/create_public_org.action");
    static constexpr int kTag = 9527;
    static constexpr int kNameLimit = 12;
    static constexpr int kDescriptionLimit = 50;
    static inline const QString kNoNameTip = QStringLiteral("请输入公众号名称");
    static inline const QString kNoDescriptionTip = QStringLiteral("请输入公众号简介");
    static inline const QString kLongNameTip = QStringLiteral("公众号名字不能超过12个字符");
    static inline const QString kLongDescriptionTip = QStringLiteral("公众号介绍不能超出50个字符");
    static inline const QString kNoLogoTip = QStringLiteral("请选择上传公众号logo");
    static inline const QString kBusyTip = QStringLiteral("正在创建");

    explicit CreateAccountView(const QRect &frame = QRect(), QWidget *parent = nullptr);

    // Builds the form's views; later calls do nothing.
    void loadContent();
    // The tab that holds the form; kept for the tab's sake, the form itself never reads it.
    void setPublicBoard(QWidget *board) { m_publicBoard = board; }
    QWidget *publicBoard() const { return m_publicBoard; }
    // Both inputs give up the keyboard.
    void hideKeyboard();
    // Both inputs empty, the placeholder logo back and the picked one forgotten.
    void clearContent();

    // The first failing check's tip, in the form's order, or an empty text when the application may
    // go: name and description as typed, whether a logo was picked.
    static QString checkInput(const QString &name, const QString &description, bool hasLogo);

    QLineEdit *field() const { return m_field; }
    SignalTextView *textView() const { return m_textView; }
    RemoteImageView *logo() const { return m_logo; }
    QScrollArea *myScrollView() const { return m_myScrollView; }
    QImage imgTemp() const { return m_imgTemp; }
    PostImage *postImage() const { return m_postImage; }

    bool receiveUiSignal(const UiSignal &signal) override;
    void uploadImageSuccess(const QList<UploadResult> &results) override;
    void uploadImageFailed() override;
    void handleRequest(HttpRequest &request) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void chooseLogo();
    void pick(bool camera);
    void picked(const QImage &image);
    void apply();
    Screen *presenter() const;

    QScrollArea *m_myScrollView = nullptr;
    RemoteImageView *m_logo = nullptr;
    QLineEdit *m_field = nullptr;
    SignalTextView *m_textView = nullptr;
    QImage m_imgTemp;
    QPointer<PostImage> m_postImage;
    QPointer<QWidget> m_publicBoard;
};
