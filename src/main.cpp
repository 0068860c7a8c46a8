#include "app/AppDelegate.h"

#include <QApplication>
#include <QLoggingCategory>

int main(int argc, char *argv[])
{
    // The web views (rules page, credits mall, tests) need shared OpenGL contexts, which can only be
    // asked for before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvaro"));
    QApplication::setApplicationVersion(QStringLiteral(KELVARO_VERSION));
    // Diagnostics stay quiet unless asked for with QT_LOGGING_RULES.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.*.debug=false"));
    AppDelegate::instance()->launch();
    return app.exec();
}
