// The web engine module: the one piece of the program that links the web engine. Loaded by the
// program the first time a page opens (see platform/WebEngineModule.h).

#include "platform/WebEngineModule.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QWebEngineView>

#include <unistd.h>

// Qt's setter for the context every OpenGL context shares with. The web engine's own set-up makes
// that context inside the application's constructor; loaded later, the engine finds none and the
// first view crashes, so the module makes it before the first view exists.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

Q_LOGGING_CATEGORY(lcWeb, "kelvaro.web")

void prepareEngine()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    if (!QOpenGLContext::globalShareContext()) {
        auto *shared = new QOpenGLContext(QCoreApplication::instance());
        if (!shared->create())
            qCInfo(lcWeb) << "no OpenGL context to share; pages draw without one";
        qt_gl_set_global_share_context(shared);
    }

    // The engine refuses to start its sandbox as root and ends the whole process. A student's
    // session never runs as root; a demo or a container may, and a page without the sandbox is
    // better there than a program that vanishes.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qCWarning(lcWeb) << "running as root: web pages open without the engine's sandbox";
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget *kelvaro_web_create_view(QWidget *parent)
{
    prepareEngine();
    return new QWebEngineView(parent);
}
