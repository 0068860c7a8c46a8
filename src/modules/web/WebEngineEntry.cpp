// The web engine module: the one piece of the program that links the web engine. Loaded by the
// program the first time a page opens (see platform/WebEngineModule.h).

#include "WebPage.h"
#include "platform/WebEngineModule.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <unistd.h>

// Qt's setter for the context every OpenGL context shares with. The web engine's own set-up makes
// that context inside the application's constructor and reads it when its first view is made; loaded
// later, the engine finds none and the first view crashes, so the module sets one first.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

Q_LOGGING_CATEGORY(lcWeb, "kelvaro.web")

// The pages' own scheme carries messages to the client, never content. The engine hands a load only of
// a scheme something serves to the page's navigation decision (an unserved one fails the load at once,
// replacing the page with an error), so this serves it, by refusing whatever a decision lets through.
class PageSchemeRefusal : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

void prepareEngine()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    // Pages are drawn by the scene graph's software renderer. With OpenGL, the engine's view is a
    // texture that the window must compose, and a window already shown without OpenGL is destroyed
    // and made anew for it: the first page of a session would flash the window black and change its
    // id in the middle of a class. Drawn in software, the view paints into the window as every other
    // widget does, and the window never draws through OpenGL; the engine composes its pages in
    // software too, which the school's pages (text, forms, a few pictures) do not feel. Chosen before
    // the engine's first view, the first Qt Quick window of the process.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The engine only reads the shared context's format when it draws in software: it is never made
    // (create() is what loads the OpenGL libraries), so it costs nothing.
    if (!QOpenGLContext::globalShareContext())
        qt_gl_set_global_share_context(new QOpenGLContext(QCoreApplication::instance()));

    // The engine refuses to start its sandbox as root and ends the whole process. A student's
    // session never runs as root; a demo or a container may, and a page without the sandbox is
    // better there than a program that vanishes.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qCWarning(lcWeb) << "running as root: web pages open without the engine's sandbox";
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }

    // Known to the engine, the pages' own scheme reaches the navigation filter as any load does; an
    // unknown one would go to the desktop instead. The engine takes schemes only before its first
    // profile, which nothing has made before this point.
    // Path syntax keeps "veltis://exam?action=..." as the page wrote it (a host syntax would add a '/').
    QWebEngineUrlScheme scheme(WebEngineModule::kPageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);

    // A page must not start a desktop program through an address of a scheme the engine does not know.
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    profile->installUrlSchemeHandler(WebEngineModule::kPageScheme, new PageSchemeRefusal(profile));
    // The school's pages (a test, its answers) must come from the server each time they are opened.
    // The engine's own cache clearing runs on after the call returns and, while it runs, swallowed a
    // load started right after it (the next test's page stayed blank, with no load result at all); so
    // the engine keeps no HTTP cache, and there is never one to empty.
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget *kelvaro_web_create_view(QWidget *parent,
                                                         const WebEngineModule::NavigationFilter &filter)
{
    prepareEngine();
    auto *view = new QWebEngineView(parent);
    view->setPage(new WebPage(QWebEngineProfile::defaultProfile(), filter, view));
    return view;
}

extern "C" Q_DECL_EXPORT void kelvaro_web_run_script(QWidget *view, const QString &script, QObject *context,
                                                     const WebEngineModule::ScriptResult &result)
{
    auto *engineView = qobject_cast<QWebEngineView *>(view);
    if (!engineView)
        return;
    if (!result) {
        engineView->page()->runJavaScript(script);
        return;
    }
    const QPointer<QObject> owner = context;
    engineView->page()->runJavaScript(script, [owner, result](const QVariant &value) {
        if (owner)
            result(value);
    });
}
