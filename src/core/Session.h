#pragma once

#include "core/SessionRecords.h"

#include <QString>

// The session state in the user-defaults store, under the keys that every subsystem shares.
namespace SessionKeys {
inline const QString school = QStringLiteral("school");
inline const QString userInfo = QStringLiteral("userInfo");
inline const QString hasLogin = QStringLiteral("hasLogin");
inline const QString teacher = QStringLiteral("teacher");
inline const QString latitude = QStringLiteral("latitude");
inline const QString longitude = QStringLiteral("longitude");
inline const QString messageBadge = QStringLiteral("messageBadge");
inline const QString messageBadgeNum = QStringLiteral("messageBadgeNum");
inline const QString publicBadge = QStringLiteral("publicBadge");
inline const QString publicBadgeNum = QStringLiteral("publicBadgeNum");
inline const QString friendBadge = QStringLiteral("friendBadge");
inline const QString roadBadge = QStringLiteral("roadBadge");
inline const QString teachers = QStringLiteral("teachers");
}

class Session
{
public:
    // Posted once a login, a registration or the login after a password reset has stored the session,
    // with the navigation stack of the screen that signed in as its object: the shell answers it by
    // putting the main screen on that stack, starting the day's check-in and restarting the message
    // poll.
    static inline const QString kDidBeginNotification = QStringLiteral("sessionDidBegin");

    static SchoolRecord school();
    static void setSchool(const SchoolRecord &school);

    // A fresh record parsed from the stored JSON text each time; empty when none or unreadable.
    static UserInfoRecord userInfo();
    // Whether the id names the signed-in user. Ids are compared as numbers, and only real ones: a
    // record without a usable id is someone else's.
    static bool isSignedInUser(const QString &id);
    static bool sameUser(const QString &a, const QString &b);
    // Stores the whole record as JSON text.
    static void setUserInfo(const Record &userInfo);
    // Rewrites one field and keeps every other field of the stored record as it was.
    static void setUserInfoField(const QString &key, const QString &value);

    static bool hasLogin();
    static void setHasLogin(bool value);
    static bool isTeacher();
};
