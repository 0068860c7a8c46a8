#pragma once

#include "core/Session.h"

// A stored school and signed-in user, as login leaves them, for tests that need a session.
namespace TestSession {

inline UserInfoRecord signIn(const QString &schoolServiceUrl, bool hasLogin = true)
{
    Record school;
    school.set("schoolServiceURL", schoolServiceUrl);
    Session::setSchool(school);
    Record user;
    user.set("id", "1024");
    user.set("sessionId", "SESSION-1");
    user.set("nickName", QStringLiteral("小明"));
    Session::setUserInfo(user);
    if (hasLogin)
        Session::setHasLogin(true);
    return user;
}

} // namespace TestSession
