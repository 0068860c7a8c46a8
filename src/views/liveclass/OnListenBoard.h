#pragma once

#include "core/ResourceDownload.h"
#include "platform/HttpRequest.h"
#include "platform/PdfPageView.h"
#include "platform/Record.h"
#include "views/liveclass/PaintViewController.h"
#include "widgets/BaseBoard.h"

#include <QImage>
#include <QPointer>

class BaseButton;

// "听课中": the teacher's courseware at the teacher's page, with the teacher's drawing over it, and a
// bar to ask for help or take a snapshot of the page into a note. The student does not page: the
// teacher's pushes do, handed over by the push dispatch (setDictMessage, showResource). A pushed
// document is fetched once into the file cache and reopened from there.
class OnListenBoard : public BaseBoard, public ResourceDownloadDelegate, public RequestResponder
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("OnListenBoard");
    static inline const QString QUESTION = QStringLiteral("QUESTION");
    static inline const QString SNAPSHOT = QStringLiteral("SNAPSHOT");
    static inline const QString kHelpPath = QStringLiteral("app/stuhelp/stu_send_help.action");
    static constexpr int kHelpTag = 9527;
    // The teacher's page follows a reopened document after this long.
    static constexpr int kPageJumpMs = 500;
    static constexpr int kBottomHeight = 58;
    static constexpr int kBarsHeight = 64;

    explicit OnListenBoard(QWidget *parent = nullptr);
    ~OnListenBoard() override;

    Record dictMessage() const { return m_dictMessage; }
    // The resource of the push that opens the screen, or brings it back from under a test or
    // question: shown at once once the views exist, else by their creation.
    void setDictMessage(const Record &resource);
    // A later push while the screen is open: replaces the resource and shows it. One that arrives
    // before the views exist has nothing to show on, and is not kept.
    void showResource(const Record &resource);
    // Whether the push dispatch holds this screen as the running class's; only that one may end the
    // class mode, so that an earlier class's screen freed late cannot end the next class's.
    bool isOnListen() const { return m_onListen; }
    void setOnListen(bool onListen) { m_onListen = onListen; }

    void showResourceDetail();
    // Opens the document at path over the one shown; false when it is not a PDF.
    bool openPDF(const QString &path);
    void showPage(int page);
    void downloadSuccess(const QString &url) override;
    // The view as it looks, at scale 1; a null image for no view.
    static QImage convertViewToImage(QWidget *view);

    void touchQuestionBtn();
    void touchSnapshotBtn();
    void handleRequest(HttpRequest &request) override;

    QWidget *viResource() const { return m_viResource; }
    QWidget *viBottom() const { return m_viBottom; }
    PdfPageView *viewer() const { return m_viewer; }
    PaintViewController *paintCtrl() const { return m_paintCtrl; }
    ResourceDownload *resourceDownload() const { return m_resourceDownload; }
    QString resourceStr() const { return m_resourceStr; }
    int lastPage() const { return m_lastPage; }
    BaseButton *questionButton() const { return m_questionBtn; }
    BaseButton *snapshotButton() const { return m_snapshotBtn; }

private:
    void createViews();
    void willAppear();
    void showDocument();
    void applyDrawing();
    // Opens the cached file of address; a file that is not a PDF leaves the cache.
    bool openCached(const QString &url);
    void removeViewer();
    void leaveClassMode();

    Record m_dictMessage;
    bool m_onListen = false;
    QWidget *m_viResource = nullptr;
    QWidget *m_viBottom = nullptr;
    BaseButton *m_questionBtn = nullptr;
    BaseButton *m_snapshotBtn = nullptr;
    QPointer<PdfPageView> m_viewer;
    QString m_resourceStr;
    QPointer<ResourceDownload> m_resourceDownload;
    QPointer<PaintViewController> m_paintCtrl;
    int m_lastPage = 0;
};
