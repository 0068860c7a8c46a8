/*
 * Every call reads from or writes to the user-defaults store, with no copy held in memory. The
 * user record is stored as JSON text, so each getter parses it again and each field update
 * rewrites the whole text.
 */
#include "core/Session.h"

#include "platform/UserDefaults.h"

SchoolRecord Session::school()
{
    return UserDefaults::instance().record(SessionKeys::school);
}

void Session::setSchool(const SchoolRecord &school)
{
    UserDefaults::instance().setRecord(SessionKeys::school, school);
}

UserInfoRecord Session::userInfo()
{
    const QString text = UserDefaults::instance().text(SessionKeys::userInfo);
    // Missing or unparsable text falls back to a default Record instead of failing.
    return Record::fromJsonText(text.toUtf8()).value_or(Record());
}

void Session::setUserInfo(const Record &userInfo)
{
    UserDefaults::instance().setText(SessionKeys::userInfo, QString::fromUtf8(userInfo.toJsonText()));
}

void Session::setUserInfoField(const QString &key, const QString &value)
{
    UserInfoRecord info = userInfo();
    info.set(key, value);
    setUserInfo(info);
}

bool Session::hasLogin()
{
    return UserDefaults::instance().flag(SessionKeys::hasLogin);
}

void Session::setHasLogin(bool value)
{
    UserDefaults::instance().setFlag(SessionKeys::hasLogin, value);
}

bool Session::isTeacher()
{
    return UserDefaults::instance().flag(SessionKeys::teacher);
}

bool Session::sameUser(const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    const qlonglong idA = a.trimmed().toLongLong(&okA);
    const qlonglong idB = b.trimmed().toLongLong(&okB);
    // Both ids must parse as whole numbers and be positive: " 42" matches "42", but "0" with "0",
    // or "" with "", never match.
    return okA && okB && idA > 0 && idA == idB;
}

bool Session::isSignedInUser(const QString &id)
{
    return sameUser(id, userInfo().id());
}
