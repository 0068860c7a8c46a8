/*
 * Keeps a process-wide table from a (storyboard, identifier) pair to a function that makes a
 * widget. make looks a pair up and builds the widget; the overload with inputs then writes each
 * input into the Qt property of the same name and deletes the widget if any input fails.
 * pushOnRoot and present build a Screen from the kCode storyboard and push it on the root stack or
 * present it modally from another screen.
 */
#include "platform/SceneFactory.h"

#include "platform/Logging.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"

#include <QHash>
#include <QMetaProperty>

namespace {

using Key = QPair<QString, QString>;

QHash<Key, SceneFactory::Make> &scenes()
{
    // As a function-local static, the table is built on first use, whatever the order of static
    // initialisation.
    static QHash<Key, SceneFactory::Make> table;
    return table;
}

Key keyOf(const QString &storyboard, const QString &identifier)
{
    return {storyboard, identifier};
}

} // namespace

void SceneFactory::registerScene(const QString &storyboard, const QString &identifier, Make make)
{
    // Registering the same pair again replaces the earlier maker.
    scenes().insert(keyOf(storyboard, identifier), std::move(make));
}

bool SceneFactory::has(const QString &storyboard, const QString &identifier)
{
    return scenes().contains(keyOf(storyboard, identifier));
}

QStringList SceneFactory::identifiers(const QString &storyboard)
{
    QStringList found;
    // Every entry is scanned; the result is sorted because QHash gives no fixed order.
    for (auto it = scenes().cbegin(); it != scenes().cend(); ++it) {
        if (it.key().first == storyboard)
            found.append(it.key().second);
    }
    found.sort();
    return found;
}

QWidget *SceneFactory::make(const QString &storyboard, const QString &identifier)
{
    const auto it = scenes().constFind(keyOf(storyboard, identifier));
    // A maker that is registered but empty is treated like a missing one.
    if (it == scenes().constEnd() || !it.value()) {
        qCWarning(lcApp) << "no scene" << identifier << "in" << storyboard;
        return nullptr;
    }
    QWidget *scene = it.value()();
    if (!scene)
        qCWarning(lcApp) << "scene" << identifier << "in" << storyboard << "could not be made";
    return scene;
}

QWidget *SceneFactory::make(const QString &storyboard, const QString &identifier, const Inputs &inputs)
{
    QWidget *scene = make(storyboard, identifier);
    if (scene && !setInputs(scene, inputs)) {
        // A screen missing its data would show the wrong thing or nothing; better not to show it.
        delete scene;
        return nullptr;
    }
    return scene;
}

bool SceneFactory::setInputs(QObject *scene, const Inputs &inputs)
{
    bool all = true;
    const QMetaObject *meta = scene->metaObject();
    // Failures do not stop the loop, so every bad input is logged; the result is false if any
    // input failed.
    for (const auto &[name, value] : inputs) {
        const int index = meta->indexOfProperty(name.constData());
        const QMetaProperty property = index >= 0 ? meta->property(index) : QMetaProperty();
        if (!property.isValid() || !property.isWritable()) {
            qCWarning(lcApp) << meta->className() << "takes no input" << name;
            all = false;
            continue;
        }
        // The value is converted to the property's type first; for example, an int given for a
        // QString property is written as its text.
        QVariant converted = value;
        if (!converted.convert(property.metaType()) || !property.write(scene, converted)) {
            qCWarning(lcApp) << meta->className() << "input" << name << "cannot take a" << value.typeName();
            all = false;
        }
    }
    return all;
}

Screen *SceneFactory::pushOnRoot(const QString &identifier, const Inputs &inputs, bool animated)
{
    ScreenStack *root = ScreenStack::named(kRootStack);
    if (!root) {
        qCWarning(lcApp) << "no root stack to push" << identifier << "on";
        return nullptr;
    }
    auto *screen = make<Screen>(kCode, identifier, inputs);
    if (screen)
        root->push(screen, animated);
    return screen;
}

Screen *SceneFactory::present(Screen *presenter, const QString &identifier, const Inputs &inputs, bool animated)
{
    // Without a presenter, nothing is made.
    if (!presenter)
        return nullptr;
    auto *screen = make<Screen>(kCode, identifier, inputs);
    if (screen)
        presenter->presentModal(screen, animated);
    return screen;
}
