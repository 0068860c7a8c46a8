#pragma once

#include <QString>

// Qt's own texts (the file dialog, the inputs' context menus, standard buttons) in the app's language,
// from the catalogues that the system's Qt ships. Without them those texts stay English.
class QtTranslation
{
public:
    static inline const QString kLocale = QStringLiteral("zh_CN");

    // Installs Qt's catalogue on the running application, once; false when none could be read.
    // Call it before the first widget is made: a widget takes its texts when it is built.
    static bool install();
};
