#pragma once

#include "core/ReplyEnvelope.h"
#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/UiSignal.h"
#include "views/social/PublicPostRecord.h"
#include "widgets/FaceSelectView.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ListPager;
class NoteCommentBar;
class RemoteImageView;
class SignalTextView;

// The public accounts' posts, newest as the server orders them, ten a page. A post is commented on in
// place through a comment bar over the list, whose face picker lies at the bottom of the main screen.
class PublicInfoView : public QWidget,
                       public UiSignalReceiver,
                       public RequestResponder,
                       public ListDataSource,
                       public FaceSelectOwner
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("PublicInfoView");
    static inline const QString COMMENT = QStringLiteral("COMMENT");
    static inline const QString COMMENT_ALL = QStringLiteral("COMMENT_ALL");
    static inline const QString FACE = QStringLiteral("FACE");
    static inline const QString SEND_COMMENT = QStringLiteral("SEND_COMMENT");
    static inline const QString HIDE = QStringLiteral("HIDE");

    static inline const QString kListPath = QStringLiteral("app/publicorg/get_all_public_org_msg_list.action");
    static inline const QString kCommentPath = QStringLiteral("app/publicorg/add_public_org_msg_comment.action");
    static constexpr int kListTag = 9527;
    static constexpr int kCommentTag = 9528;
    static constexpr int kPageSize = 10;

    explicit PublicInfoView(QWidget *parent = nullptr);
    ~PublicInfoView() override;

    // Builds the list and asks for the first page.
    void loadContent();
    // facesParent: the view the face picker lies at the bottom of.
    void setFacesParent(QWidget *facesParent) { m_facesParent = facesParent; }
    // The first page again.
    void refresh();
    // The rows drawn again from the copies (a count the comment screen rewrote shows).
    void reload();

    ListView *myTableView() const { return m_myTableView; }
    ListPager *pager() const { return m_pager; }
    RecordList arrayPublicMsg() const { return m_arrayPublicMsg; }
    PublicPostRecord dictSelPublicInfo() const { return m_dictSelPublicInfo; }
    NoteCommentBar *toolBar() const { return m_toolBar; }
    SignalTextView *field() const;
    FaceSelectView *faceChooseView() const;

    bool receiveUiSignal(const UiSignal &signal) override;
    void handleRequest(HttpRequest &request) override;
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    void chooseFace(const QString &token) override;
    void delFace() override;

    // The reply body as this service's lists are read: every CR and LF removed first (the server
    // writes line breaks raw inside strings). nullopt when nothing is left.
    static std::optional<ReplyEnvelope> readListBody(const QByteArray &body);

signals:
    void fullImageRequested(const RecordList &pics, RemoteImageView *view, int index);

private:
    HttpRequest &fetchPage(int offset);
    void showToolBar();
    void hideInputs();
    void scrolledByUser();
    void sendComment();
    void openAllComments(const PublicPostRecord &post);
    void pageArrived(HttpRequest &request, bool transportFailed);
    void commentArrived(HttpRequest &request);

    ListView *m_myTableView = nullptr;
    ListPager *m_pager = nullptr;
    RecordList m_arrayPublicMsg;
    PublicPostRecord m_dictSelPublicInfo;
    NoteCommentBar *m_toolBar = nullptr;
    QPointer<QWidget> m_facesParent;
    bool m_reloading = false;
};
