#include "app/AppDelegate.h"
#include "platform/QtTranslation.h"
#include "platform/QuitOnSignal.h"

#include <QApplication>
#include <QLoggingCategory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtTranslation::install();
    QuitOnSignal::install();
    QApplication::setApplicationName(QStringLiteral("kelvaro"));
    QApplication::setApplicationVersion(QStringLiteral(KELVARO_VERSION));
    // Diagnostics stay quiet unless asked for with QT_LOGGING_RULES.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.*.debug=false"));
    AppDelegate::instance()->launch();
    return app.exec();
}
