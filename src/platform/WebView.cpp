#include "platform/WebView.h"

#include "platform/Clock.h"
#include "platform/KeyboardFocus.h"
#include "platform/Logging.h"
#include "platform/ModuleLoader.h"
#include "platform/PlatformShared.h"
#include "platform/ServiceUrl.h"
#include "platform/WebEngineModule.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {
bool s_engineHeld = false;
// Set as the application quits: the engine's profile goes with the application object, and no page
// may be made or left for it after this point.
bool s_quitting = false;

template <typename Entry>
Entry resolved(const char *symbol, QString *error = nullptr)
{
    return reinterpret_cast<Entry>(ModuleLoader::resolve(QString::fromLatin1(WebEngineModule::kName), symbol, error));
}

// The keyboard's frame around the page; the page paints over its view, so it is a widget on top.
class PageFocusFrame : public QWidget
{
public:
    explicit PageFocusFrame(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(QColor::fromRgb(KeyboardFocus::kFrameRgb), 2));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// How long the engine may take to answer a Tab before the page is taken to have kept it.
constexpr int kTabAnswerMs = 500;

} // namespace

void WebView::setEngineHeld(bool held)
{
    s_engineHeld = held;
}

WebView::WebView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("WebView { background: white; }"));
}

bool WebView::makeEngineView()
{
    if (m_view)
        return true;
    QString error;
    const auto create = resolved<WebEngineModule::CreateView>(WebEngineModule::kCreateView, &error);
    // The page may outlive this view by a moment (the engine deletes it late): it asks through a guard.
    const QPointer<WebView> self = this;
    if (create)
        m_view = create(this, [self](const QUrl &url) { return !self || self->acceptsNavigation(url); });
    if (!m_view) {
        qCWarning(lcApp) << "no web engine:" << error;
        return false;
    }
    m_view->setGeometry(rect());
    m_view->show();
    m_focusFrame = new PageFocusFrame(this);
    m_focusFrame->setGeometry(rect());
    connect(qApp, &QApplication::focusChanged, this, &WebView::focusMoved);
    m_tabAnswer = new Timer(this);
    m_tabAnswer->setSingleShot(true);
    m_tabAnswer->setInterval(kTabAnswerMs);
    connect(m_tabAnswer, &Timer::timeout, this, &WebView::releaseHeldKeys);
    // The engine releases its profile when the application object goes, and a page still alive then
    // is left without one. Views outlive the last event (screens kept for reuse, the window itself),
    // so their engine views, and the pages with them, go as the application quits.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WebView::releaseEngineView, Qt::UniqueConnection);
    // The engine's types stay inside its module; its view is reached through its meta-object.
    connect(m_view, SIGNAL(loadFinished(bool)), this, SLOT(engineLoadFinished(bool)));
    return true;
}

void WebView::load(const QUrl &url)
{
    m_requested = url;
    if (s_engineHeld || s_quitting)
        return;
    if (!makeEngineView()) {
        if (!m_failure) {
            m_failure = new QLabel(m_unavailableText, this);
            m_failure->setAlignment(Qt::AlignCenter);
            m_failure->setGeometry(rect());
            m_failure->show();
        }
        // Callers connect after asking for the load, as they do for a real page.
        QTimer::singleShot(0, this, [this] { emit loadFinished(false); });
        return;
    }
    m_view->setProperty("url", url);
}

bool WebView::acceptsNavigation(const QUrl &url) const
{
    return !m_navigationFilter || m_navigationFilter(url);
}

void WebView::runScript(const QString &script)
{
    runScript(script, nullptr, {});
}

void WebView::runScript(const QString &script, QObject *context, std::function<void(const QVariant &)> result)
{
    if (!m_view)
        return;
    if (const auto run = resolved<WebEngineModule::RunScript>(WebEngineModule::kRunScript))
        run(m_view, script, context, result ? std::move(result) : WebEngineModule::ScriptResult());
}

void WebView::releaseEngineView()
{
    s_quitting = true;
    delete m_view.data();
}

void WebView::engineLoadFinished(bool ok)
{
    if (!ok)
        qCInfo(lcNet) << "page did not load:" << Logging::addressForLog(url());
    emit loadFinished(ok);
}

bool WebView::isWebUrl(const QUrl &url)
{
    // The same rule as for remote pictures.
    return ServiceUrl::isWebAddress(url);
}

QUrl WebView::url() const
{
    return m_view ? m_view->property("url").toUrl() : QUrl();
}

bool WebView::showsFocusFrame() const
{
    return m_focusFrame && m_focusFrame->isVisible();
}

void WebView::updateFocusFrame()
{
    if (!m_focusFrame)
        return;
    const QWidget *focus = QApplication::focusWidget();
    const bool inPage = m_view && focus && (focus == m_view || m_view->isAncestorOf(focus));
    m_focusFrame->setVisible(inPage && window()->testAttribute(Qt::WA_KeyboardFocusChange));
    m_focusFrame->raise();
}

bool WebView::isInPage(const QWidget *widget) const
{
    return m_view && widget && (widget == m_view || m_view->isAncestorOf(widget));
}

void WebView::focusMoved(QWidget *before, QWidget *now)
{
    updateFocusFrame();
    // The engine's own widget takes the keys; it may be made anew with a page.
    if (isInPage(now))
        now->installEventFilter(this);
    if (m_tabUnanswered && isInPage(before) && !isInPage(now)) {
        // Answered: the keyboard left the page. The keys follow at once, before any typed after them.
        releaseHeldKeys();
    }
}

bool WebView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType()
        || !isInPage(static_cast<QWidget *>(watched)) || watched != QApplication::focusWidget())
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && PlatformShared::isPlainKey(key);
    if (tab && !m_tabUnanswered) {
        if (type == QEvent::KeyPress) {
            m_tabUnanswered = true;
            m_tabAnswer->start();
        }
        return false;
    }
    if (!m_tabUnanswered)
        return false;
    m_heldKeys.append(std::shared_ptr<QKeyEvent>(key->clone()));
    return true;
}

void WebView::releaseHeldKeys()
{
    if (!m_tabUnanswered)
        return;
    m_tabUnanswered = false;
    m_tabAnswer->stop();
    const QList<std::shared_ptr<QKeyEvent>> held = std::exchange(m_heldKeys, {});
    for (const std::shared_ptr<QKeyEvent> &key : held) {
        // Each key goes where the keyboard is as it comes, as if typed then: a key may move it on.
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        QCoreApplication::sendEvent(focus, key.get());
    }
}

void WebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(rect());
    if (m_focusFrame)
        m_focusFrame->setGeometry(rect());
    if (m_failure)
        m_failure->setGeometry(rect());
}
