#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

// Finds and loads the program's own modules: shared objects that carry a heavy engine (the web
// engine) so that the program does not pay for it at start-up, only when a screen first needs it.
// A module stays loaded once loaded; the objects it made may live until the program ends.
namespace ModuleLoader {

// The folders searched, in order: $KELVARO_MODULE_DIR, "modules" beside the program, the
// build tree's module folder (for tests and benchmarks, which run from elsewhere in the tree), and
// "../lib/kelvaro" beside the program (an installed layout).
QStringList searchPath();

// The named entry point of module `name` ("web" is the file "kelvaro_web.so"), or nullptr with the
// reason in *error.
QFunctionPointer resolve(const QString &name, const char *symbol, QString *error = nullptr);

} // namespace ModuleLoader
