#pragma once

#include <QtGlobal>

#include <functional>

QT_BEGIN_NAMESPACE
class QObject;
class QString;
class QUrl;
class QVariant;
class QWidget;
QT_END_NAMESPACE

// What the web engine module ("kelvaro_web.so") offers the program. The module alone links the web
// engine, whose library sets itself up inside the application's constructor (an OpenGL context, and
// with it the whole software renderer on a desktop without a GPU): linked into the program, every
// start would pay for pages that most sessions never open.
namespace WebEngineModule {

inline constexpr char kName[] = "web";

// The scheme of the addresses a server page loads to tell the client something ("veltis://exam?..."),
// known to the engine so that it hands such a load to the navigation filter rather than to the desktop.
inline constexpr char kPageScheme[] = "veltis";

// Asked before each load a page starts, in any frame; false refuses the load.
using NavigationFilter = std::function<bool(const QUrl &url)>;
using ScriptResult = std::function<void(const QVariant &result)>;

// Makes a web engine view as a child of parent, its page asking filter about every load. The view is
// a QWebEngineView; the program reaches it through its meta-object (the "url" and "title" properties,
// the loadFinished(bool) signal) and the entry points below, never through the web engine's headers.
inline constexpr char kCreateView[] = "kelvaro_web_create_view";
using CreateView = QWidget *(*)(QWidget *parent, const NavigationFilter &filter);

// Runs script in the view's page; result, if any, hears its value unless context is gone by then.
inline constexpr char kRunScript[] = "kelvaro_web_run_script";
using RunScript = void (*)(QWidget *view, const QString &script, QObject *context, const ScriptResult &result);

} // namespace WebEngineModule
