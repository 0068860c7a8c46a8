/*
 * Shows the pushed courseware PDF at the teacher's page, with the teacher's drawing over it, and a
 * bottom bar for help requests and snapshots. A push record lands in m_dictMessage.
 * showResourceDetail then either sends audio and video to the big screen or calls showDocument,
 * which opens the cached file or starts a download whose downloadSuccess opens it from the cache.
 * openPDF replaces the PdfPageView, and applyDrawing lays the drawing controller back onto it.
 * m_resourceStr holds the open file's path, which tells a repeated push of the same file from a
 * new one.
 */
#include "views/liveclass/OnListenBoard.h"

#include "core/ClassMode.h"
#include "core/ReplyHandling.h"
#include "core/SceneNames.h"
#include "core/SchoolRequest.h"
#include "platform/AlertPopup.h"
#include "platform/Clock.h"
#include "platform/FileCache.h"
#include "platform/Logging.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "views/liveclass/PaintView.h"
#include "views/liveclass/SocketData.h"
#include "widgets/BaseButton.h"

#include <QPainter>
#include <QPdfDocument>

namespace {

// Keys of the push record: the file extension, the download address, the page number and the data
// handed to the drawing controller.
const QString kExtension = QStringLiteral("resExtName");
const QString kAddress = QStringLiteral("playUrlIos");
const QString kPage = QStringLiteral("pageNo");
const QString kInfo = QStringLiteral("INFO");

// The comparison is exact, so any other extension goes down the document path.
bool isPlayedOnBigScreen(const QString &extension)
{
    return extension == QLatin1String("mp4") || extension == QLatin1String("mp3");
}

// The path the cache gives for this address, compared with m_resourceStr to see whether the file
// is already open.
QString cachedPath(const QString &url)
{
    return FileCache::instance().pathForKey(ResourceDownload::cacheKey(url));
}

BaseButton *barButton(const QString &title, const QColor &color, QWidget *parent)
{
    QFont font = parent->font();
    font.setPixelSize(16);
    auto *button = new BaseButton(parent);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(font);
    button->setBackgroundColor(color);
    button->setCornerRadius(5);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

OnListenBoard::OnListenBoard(QWidget *parent) : BaseBoard(parent)
{
    // Leaving the screen ends the class mode just as destruction does; both go through the
    // m_onListen check.
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) { willAppear(); });
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { leaveClassMode(); });
    onSignal(kClass, QUESTION, [this](const UiSignal &) { touchQuestionBtn(); });
    onSignal(kClass, SNAPSHOT, [this](const UiSignal &) { touchSnapshotBtn(); });
}

OnListenBoard::~OnListenBoard()
{
    leaveClassMode();
}

void OnListenBoard::createViews()
{
    showNaviBar();
    setTitle(QStringLiteral("听课中"));

    // For a 375×667 screen: viewHeight is 603, the resource area is 545 tall, and the bar sits at
    // y 545 with height 58.
    const QSize screen = screenSize();
    const int viewHeight = screen.height() - kBarsHeight;
    m_viResource = new QWidget(this);
    m_viResource->setObjectName(QStringLiteral("viResource"));
    m_viResource->setGeometry(0, 0, screen.width(), viewHeight - kBottomHeight);

    m_viBottom = new QWidget(this);
    m_viBottom->setObjectName(QStringLiteral("viBottom"));
    m_viBottom->setGeometry(0, viewHeight - kBottomHeight, screen.width(), kBottomHeight);
    m_viBottom->setAutoFillBackground(true);
    QPalette palette = m_viBottom->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_viBottom->setPalette(palette);
    // Three 15-pixel gaps share the width: at 375, each button is 165 wide, at x 15 and x 195.
    const int buttonWidth = (screen.width() - 3 * 15) / 2;
    m_questionBtn = barButton(QStringLiteral("求助"), QColor(255, 140, 0), m_viBottom);
    m_questionBtn->setGeometry(15, 9, buttonWidth, 40);
    m_questionBtn->setSignal(kClass, QUESTION);
    m_snapshotBtn = barButton(QStringLiteral("截图"), QColor(4, 186, 44), m_viBottom);
    m_snapshotBtn->setGeometry(30 + buttonWidth, 9, buttonWidth, 40);
    m_snapshotBtn->setSignal(kClass, SNAPSHOT);

    // A resource handed over before the views existed is shown here.
    showResourceDetail();
}

void OnListenBoard::willAppear()
{
    // No back button: only the teacher's pushes take the student away from the class.
    ClassMode &mode = ClassMode::shared();
    // Back from a snapshot note, which held the pushes off: the page may have been replaced meanwhile.
    if (mode.isPush) {
        // The same path does not go back to page 1 in openPDF, so the pushed page is applied
        // afterwards.
        const QString url = m_dictMessage.text(kAddress);
        if (!url.isEmpty() && openCached(url))
            showPage(m_dictMessage.integer(kPage));
    }
    // The next applyDrawing then sees a page change and clears the drawing, unless the pushed page
    // is 0.
    m_lastPage = 0;
}

void OnListenBoard::setDictMessage(const Record &resource)
{
    m_dictMessage = resource;
    if (viewsCreated())
        showResourceDetail();
}

void OnListenBoard::showResource(const Record &resource)
{
    if (!viewsCreated())
        return;
    m_dictMessage = resource;
    showResourceDetail();
}

void OnListenBoard::showResourceDetail()
{
    const QString extension = m_dictMessage.text(kExtension);
    // With no extension, nothing changes, including the bottom bar.
    if (extension.isEmpty())
        return;
    if (isPlayedOnBigScreen(extension)) {
        AlertPopup::showMessage(QStringLiteral("请看大屏幕"), QStringLiteral("确定"));
        m_viBottom->hide();
        return;
    }
    m_viBottom->show();
    showDocument();
    if (m_viewer)
        applyDrawing();
}

void OnListenBoard::showDocument()
{
    const QString url = m_dictMessage.text(kAddress);
    if (FileCache::instance().has(ResourceDownload::cacheKey(url))) {
        // An open file only jumps to its page. A cached file that fails to open has been dropped
        // by openCached, and nothing is fetched until the next push.
        if (cachedPath(url) == m_resourceStr || openCached(url)) {
            // Each push jumps to its own page, in push order, however close together they come.
            const int page = m_dictMessage.integer(kPage);
            Clock::callLater(kPageJumpMs, this, [this, page] { showPage(page); });
        }
        return;
    }
    // Only the latest push's download is kept; an earlier one is cancelled and freed later.
    if (m_resourceDownload) {
        m_resourceDownload->cancelRequests();
        m_resourceDownload->deleteLater();
    }
    TipsCenter::instance().presentLoadingTips(QStringLiteral("正在加载"));
    m_resourceDownload = new ResourceDownload(this);
    m_resourceDownload->setDelegate(this);
    // Its downloadSuccess opens the file, which is new to openPDF, so it starts at page 1.
    m_resourceDownload->downloadResource(url);
}

void OnListenBoard::applyDrawing()
{
    // Created once and moved between documents, keeping its lines unless a page or file change
    // clears them.
    if (!m_paintCtrl) {
        m_paintCtrl = new PaintViewController(this);
        m_paintCtrl->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_paintCtrl->showWhiteBoardDetail(m_paintCtrl);
        m_paintCtrl->clearBg();
    }
    m_paintCtrl->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_paintCtrl->setAttribute(Qt::WA_TranslucentBackground);
    m_paintCtrl->setAutoFillBackground(false);
    if (QWidget *bar = m_paintCtrl->backView())
        bar->hide();
    const int page = m_dictMessage.integer(kPage);
    // With m_lastPage 3, a push of page 4 clears the lines; a second push of page 4 keeps them.
    if (page != m_lastPage)
        m_paintCtrl->paintView()->myalllineclear();
    m_lastPage = page;
    // removeViewer parks the controller on the board, so it is moved back onto the current viewer
    // here.
    if (m_paintCtrl->parentWidget() != m_viewer) {
        m_paintCtrl->setParent(m_viewer);
        m_paintCtrl->move(0, 0);
    }
    m_paintCtrl->raise();
    m_paintCtrl->show();
    // New drawing data replaces what is shown and is redrawn.
    if (m_dictMessage.contains(kInfo)) {
        m_paintCtrl->setInfoDic(m_dictMessage.value(kInfo));
        m_paintCtrl->showWhiteBoardDetail(m_paintCtrl);
        m_paintCtrl->clearBg();
    }
}

bool OnListenBoard::openCached(const QString &url)
{
    const QString key = ResourceDownload::cacheKey(url);
    if (!FileCache::instance().has(key))
        return false;
    if (openPDF(FileCache::instance().pathForKey(key)))
        return true;
    // Not a PDF (a server's error page, a truncated copy): the next push fetches it again.
    qCWarning(lcApp) << "a cached courseware file does not open as a PDF; removed from the cache";
    FileCache::instance().remove(key);
    return false;
}

bool OnListenBoard::openPDF(const QString &path)
{
    // A new path clears the drawing and drops the old viewer before trying to open, so a failed
    // open leaves nothing shown.
    const bool newPath = path != m_resourceStr;
    if (newPath) {
        removeViewer();
        if (m_paintCtrl)
            m_paintCtrl->paintView()->myalllineclear();
    }
    std::unique_ptr<QPdfDocument> document = PdfPageView::openDocument(path);
    if (!document) {
        // Nothing is open now, so the same file fetched again opens as new, at its first page.
        if (newPath)
            m_resourceStr.clear();
        return false;
    }
    // This second removal matters for the same path, whose old viewer is still up.
    removeViewer();
    m_viewer = new PdfPageView(std::move(document), m_viResource);
    m_viewer->setObjectName(QStringLiteral("documentViewer"));
    m_viewer->setBackgroundColor(backgroundGrey());
    m_viewer->setGeometry(m_viResource->rect());
    m_viewer->show();
    // Only a new file starts at page 1; reopening the same one leaves the page to the caller.
    if (newPath)
        showPage(1);
    m_resourceStr = path;
    return true;
}

void OnListenBoard::removeViewer()
{
    if (!m_viewer)
        return;
    // The drawing outlives the document it lay on; the next push lays it on the new one.
    if (m_paintCtrl && m_paintCtrl->parentWidget() == m_viewer) {
        m_paintCtrl->hide();
        m_paintCtrl->setParent(this);
    }
    // The QPointer m_viewer becomes null, which the m_viewer checks elsewhere rely on.
    delete m_viewer.data();
}

void OnListenBoard::showPage(int page)
{
    if (m_viewer)
        m_viewer->showPage(page);
}

void OnListenBoard::downloadSuccess(const QString &url)
{
    openCached(url);
}

QImage OnListenBoard::convertViewToImage(QWidget *view)
{
    if (!view)
        return {};
    // The image has the widget's logical size at ratio 1, and is cleared so that anything the view
    // leaves unpainted stays transparent.
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void OnListenBoard::touchQuestionBtn()
{
    TipsCenter::instance().presentLoadingTips(QStringLiteral("正在提交"));
    const QString lecture = SocketData::sharedInstance().dictSocket().text(QStringLiteral("courseSchedId"));
    SchoolRequest::authPost(this, kHelpPath, kHelpTag).param(QStringLiteral("courseSchedId"), lecture).send();
}

void OnListenBoard::handleRequest(HttpRequest &request)
{
    // Failures are shown by readReply; only a successful help request gets the confirmation.
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::MessageTip, true});
    if (reply.isSuccess() && reply.tag == kHelpTag)
        AlertPopup::showMessage(QStringLiteral("提交成功"), QStringLiteral("确定"));
}

void OnListenBoard::touchSnapshotBtn()
{
    // With no document open, the note receives a null image.
    const QImage image = convertViewToImage(m_viewer);
    Screen *note = SceneFactory::make<Screen>(SceneFactory::kMain, SceneNames::AddClipNoteBoard,
                                              {{"screenImage", image}, {"dictCourse", QVariant::fromValue(m_dictMessage)}});
    if (!note)
        return;
    // A note with no stack to go on is freed rather than leaked.
    if (ScreenStack *screens = stack())
        screens->push(note, true);
    else
        note->deleteLater();
}

void OnListenBoard::leaveClassMode()
{
    // Only the screen the push dispatch marked as the running class's may clear the flag.
    if (m_onListen)
        ClassMode::shared().isOnClassMode = false;
}
