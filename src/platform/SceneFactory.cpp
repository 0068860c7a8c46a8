#include "platform/SceneFactory.h"

#include "platform/Logging.h"

#include <QHash>
#include <QPair>

namespace {

using Key = QPair<QString, QString>;

QHash<Key, SceneFactory::Make> &scenes()
{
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
    scenes().insert(keyOf(storyboard, identifier), std::move(make));
}

bool SceneFactory::has(const QString &storyboard, const QString &identifier)
{
    return scenes().contains(keyOf(storyboard, identifier));
}

QWidget *SceneFactory::make(const QString &storyboard, const QString &identifier)
{
    const auto it = scenes().constFind(keyOf(storyboard, identifier));
    if (it == scenes().constEnd() || !it.value()) {
        qCWarning(lcApp) << "no scene" << identifier << "in" << storyboard;
        return nullptr;
    }
    QWidget *scene = it.value()();
    if (!scene)
        qCWarning(lcApp) << "scene" << identifier << "in" << storyboard << "could not be made";
    return scene;
}
