#include "app/AppDelegate.h"
#include "platform/InputRules.h"
#include "platform/PictureWork.h"
#include "platform/QtTranslation.h"
#include "platform/QuitOnSignal.h"

#include <QApplication>
#include <QLoggingCategory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QtTranslation::install();
    // The one filter of the user's input, with its steps in order (InputRules.cpp), before any window.
    InputRules::install();
    QuitOnSignal::install();
    QApplication::setApplicationName(QStringLiteral("kelvaro"));
    QApplication::setApplicationVersion(QStringLiteral(KELVARO_VERSION));
    // Diagnostics stay quiet unless asked for with QT_LOGGING_RULES.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.*.debug=false"));
    AppDelegate::instance()->launch();
    const int code = app.exec();
    // Nobody will see a picture still being decoded: decodes give up where they are, and their
    // threads, which nothing waits for, end with the process.
    PictureWork::stop();
    return code;
}
