// The application's start-up as main() runs it, signed in, up to the main screen's first paint. The
// 2 s launch hold is skipped on the manual clock, so the figure is the start-up's own work.
#include "StartupProbe.h"

#include "app/AppDelegate.h"
#include "app/MainBoard.h"
#include "core/Session.h"
#include "platform/Clock.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartupProbe probe;
    Clock::useManualClock(QDateTime::currentDateTime());
    if (!Session::hasLogin()) {
        Record school;
        school.set("schoolServiceURL", "http://127.0.0.1:9/school/");
        Session::setSchool(school);
        Record user;
        user.set("id", "1");
        user.set("sessionId", "bench");
        Session::setUserInfo(user);
        Session::setHasLogin(true);
    }
    probe.watch(MainBoard::createSharedInstance());
    AppDelegate::instance()->launch();
    Clock::advance(AppDelegate::kLaunchHoldMs);
    return app.exec();
}
