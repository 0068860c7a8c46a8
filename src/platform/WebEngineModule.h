#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

// What the web engine module ("kelvaro_web.so") offers the program. The module alone links the web
// engine, whose library sets itself up inside the application's constructor (an OpenGL context, and
// with it the whole software renderer on a desktop without a GPU): linked into the program, every
// start would pay for pages that most sessions never open.
namespace WebEngineModule {

inline constexpr char kName[] = "web";

// Makes a web engine view as a child of parent. The view is a QWebEngineView; the program reaches it
// through its meta-object only (the "url" property, the loadFinished(bool) signal), never through
// the web engine's headers.
inline constexpr char kCreateView[] = "kelvaro_web_create_view";
using CreateView = QWidget *(*)(QWidget *parent);

} // namespace WebEngineModule
