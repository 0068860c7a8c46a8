/*
 * Finds the program's module libraries by name in a fixed list of folders, loads each one at most
 * once, and returns entry points from it. resolve serialises every lookup through one mutex and
 * caches the loaded QLibrary objects in a static map. The folder list is rebuilt on each new load.
 */
#include "platform/ModuleLoader.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>

#include <map>
#include <memory>

namespace ModuleLoader {

QStringList searchPath()
{
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable("KELVARO_MODULE_DIR");
    if (!fromEnvironment.isEmpty())
        folders << fromEnvironment;
    const QString programDir = QCoreApplication::applicationDirPath();
    folders << programDir + QStringLiteral("/modules");
#ifdef KELVARO_BUILD_MODULE_DIR
    folders << QStringLiteral(KELVARO_BUILD_MODULE_DIR);
#endif
    folders << QDir::cleanPath(programDir + QStringLiteral("/../lib/kelvaro"));
    // The environment folder may be the same as one of the defaults, and it is then searched only
    // once.
    folders.removeDuplicates();
    return folders;
}

QFunctionPointer resolve(const QString &name, const char *symbol, QString *error)
{
    // Loads may be asked for from any thread; a library is looked for once and kept. The handles go
    // at exit, the libraries do not: objects a module made may outlive the handles.
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<QLibrary>> loaded;
    QMutexLocker lock(&mutex);

    const auto known = loaded.find(name);
    QLibrary *library = known == loaded.end() ? nullptr : known->second.get();
    if (!library) {
        const QString file = QStringLiteral("kelvaro_%1.so").arg(name);
        QString reason = QStringLiteral("module %1 not found").arg(file);
        for (const QString &folder : searchPath()) {
            const QString path = folder + u'/' + file;
            // A missing file is skipped without touching the reason, so when no folder has it the
            // error stays "not found".
            if (!QFileInfo::exists(path))
                continue;
            auto candidate = std::make_unique<QLibrary>(path);
            candidate->setLoadHints(QLibrary::PreventUnloadHint);
            if (candidate->load()) {
                library = candidate.get();
                // Only a library that loaded is cached. After a failure the next call searches the
                // folders again.
                loaded.emplace(name, std::move(candidate));
                break;
            }
            // A file that exists but fails to load replaces the reason, so the last such failure
            // is the one reported.
            reason = candidate->errorString();
        }
        if (!library) {
            qCWarning(lcApp) << "cannot load module" << name << ":" << reason;
            if (error)
                *error = reason;
            return nullptr;
        }
    }
    // A missing symbol leaves the library loaded and cached; only the result is null.
    const QFunctionPointer entry = library->resolve(symbol);
    if (!entry && error)
        *error = library->errorString();
    return entry;
}

} // namespace ModuleLoader
