#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>

class Screen;

// Screens and views are made by identifier. A screen built in code is registered under kCode with its
// class name as identifier; scenes laid out in the storyboard "Main" under kMain; an interface file
// under kInterfaceFiles with its file name as identifier. Each registration is made at start-up, from
// a function that main() calls (a registration in a static initialiser would be dropped with its
// object file by the static link).
//
// This is also how one part of the program opens another's screen without including it: it makes the
// screen by name, hands it its data by name (the screen's Qt properties, such as "dictUser"; a record
// goes in as a Record) and pushes it on the stack named "root", or presents it.
class SceneFactory
{
public:
    using Make = std::function<QWidget *()>;
    // Property names and values, set in this order.
    using Inputs = QList<QPair<QByteArray, QVariant>>;

    static inline const QString kCode = QStringLiteral("code");
    static inline const QString kMain = QStringLiteral("Main");
    static inline const QString kInterfaceFiles = QStringLiteral("interface");
    static inline const QString kRootStack = QStringLiteral("root");

    // A later registration of the same scene replaces the earlier one.
    static void registerScene(const QString &storyboard, const QString &identifier, Make make);
    static bool has(const QString &storyboard, const QString &identifier);
    // The identifiers registered in the storyboard, sorted: what a check over every screen goes through.
    static QStringList identifiers(const QString &storyboard);
    // A new instance of the scene, owned by the caller; nullptr (and a log line) for an unknown one.
    static QWidget *make(const QString &storyboard, const QString &identifier);
    // As make(), with its inputs set; a scene whose inputs cannot all be set is not made.
    static QWidget *make(const QString &storyboard, const QString &identifier, const Inputs &inputs);

    template <typename T>
    static T *make(const QString &storyboard, const QString &identifier, const Inputs &inputs = {})
    {
        QWidget *scene = make(storyboard, identifier, inputs);
        if (T *typed = qobject_cast<T *>(scene))
            return typed;
        delete scene;
        return nullptr;
    }

    // Sets each input as a declared, writable property of the scene. A name the scene does not declare,
    // or a value that its property cannot take, is refused with a log line (a misspelt name would
    // otherwise become a dynamic property that nothing reads). Returns whether every input was set.
    static bool setInputs(QObject *scene, const Inputs &inputs);

    // Makes the screen built in code and pushes it on the "root" stack; nullptr when either is missing.
    static Screen *pushOnRoot(const QString &identifier, const Inputs &inputs = {}, bool animated = true);
    // Makes the screen built in code and presents it modally over presenter.
    static Screen *present(Screen *presenter, const QString &identifier, const Inputs &inputs = {},
                           bool animated = true);
};
