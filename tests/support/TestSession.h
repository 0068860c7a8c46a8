#pragma once

#include "core/Session.h"

// A stored school and signed-in user, as login leaves them, for tests that need a session.
namespace TestSession {

inline UserInfoRecord signInAs(const QString &schoolServiceUrl, const QString &userId, const QString &nickName,
                               bool hasLogin = true)
{
    Record school;
    school.set("schoolServiceURL", schoolServiceUrl);
    Session::setSchool(school);
    Record user;
    user.set("id", userId);
    user.set("sessionId", "SESSION-1");
    user.set("nickName", nickName);
    Session::setUserInfo(user);
    if (hasLogin)
        Session::setHasLogin(true);
    return user;
}

inline UserInfoRecord signIn(const QString &schoolServiceUrl, bool hasLogin = true)
{
    return signInAs(schoolServiceUrl, QStringLiteral("1024"), QStringLiteral("小明"), hasLogin);
}

} // namespace TestSession
