#pragma once

#include "BenchRun.h"
#include "core/FaceTable.h"
#include "core/Session.h"

#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The main of a benchmark that lays out the app's widgets: offscreen unless told otherwise, a home
// of its own (the signed-in user and the stores are written there, never to a real settings file),
// the app's diagnostics off, the face table loaded and, when given, a signed-in user id.
inline int runWidgetBenchmarks(int argc, char **argv, const QString &signedInId = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("kelvaro.*.debug=false"));
    QApplication app(argc, argv);
    FaceTable::loadShared();
    if (!signedInId.isEmpty())
        Session::setUserInfo(Record(QJsonObject{{"id", signedInId}}));
    return runBenchmarks(argc, argv);
}
