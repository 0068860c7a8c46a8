#include "platform/QtTranslation.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool QtTranslation::install()
{
    static bool installed = false;
    if (installed)
        return true;
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt" gathers the modules' catalogues (base, multimedia, ...); a Qt that ships only the base
    // catalogue still gets its dialogs and menus.
    for (const QString &name : {QStringLiteral("qt"), QStringLiteral("qtbase")}) {
        auto *translator = new QTranslator(app);
        if (translator->load(name + u'_' + kLocale, folder) && QCoreApplication::installTranslator(translator)) {
            installed = true;
            return true;
        }
        delete translator;
    }
    qCWarning(lcApp) << "no Qt catalogue for" << kLocale << "in" << folder << "- Qt's own texts stay English";
    return false;
}
