#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Screens and views that are laid out in the storyboard "Main" or in an interface file are made by
// identifier. Each feature registers its scenes at start-up, from a function that main() calls (a
// registration in a static initialiser would be dropped with its object file by the static link).
//
// An interface file is registered under the storyboard kInterfaceFiles with its file name as identifier.
class SceneFactory
{
public:
    using Make = std::function<QWidget *()>;

    static inline const QString kMain = QStringLiteral("Main");
    static inline const QString kInterfaceFiles = QStringLiteral("interface");

    // A later registration of the same scene replaces the earlier one.
    static void registerScene(const QString &storyboard, const QString &identifier, Make make);
    static bool has(const QString &storyboard, const QString &identifier);
    // A new instance of the scene, owned by the caller; nullptr (and a log line) for an unknown one.
    static QWidget *make(const QString &storyboard, const QString &identifier);

    template <typename T>
    static T *make(const QString &storyboard, const QString &identifier)
    {
        QWidget *scene = make(storyboard, identifier);
        if (T *typed = qobject_cast<T *>(scene))
            return typed;
        delete scene;
        return nullptr;
    }
};
