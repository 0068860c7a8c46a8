#include "app/AppScenes.h"

#include "views/classroom/MyClassBoard.h"
#include "views/liveclass/TestAnalysisBoard.h"
#include "views/liveclass/WrongListBoard.h"

namespace AppScenes {

void registerAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString main = QStringLiteral("Main");
    SceneFactory::registerScene(main, QStringLiteral("MyClassBoard"), [] { return new MyClassBoard; });
    SceneFactory::registerScene(main, QStringLiteral("WrongListBoard"), [] { return new WrongListBoard; });
    SceneFactory::registerScene(main, QStringLiteral("TestAnalysisBoard"), [] { return new TestAnalysisBoard; });
}

} // namespace AppScenes
