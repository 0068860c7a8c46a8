#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

// The demo school's students who may sign in, kept in memory for the run: 张明 (计算机科学与技术学院,
// 2023001) has an account with the phone 13800000001 and the password kelvaro123; 李小红 (外国语学院,
// 2023002) has none until she registers. Login, registration, password recovery, the password and
// phone changes and the avatar upload all read and change these records, so a change made on one
// screen is what the others check from then on; the chat and the comments take their names and
// pictures from here. SMS codes are kept here too: each is good once, for the phone and the purpose
// it was sent for.
class DemoStudents
{
public:
    struct Student
    {
        QString id;
        QString name;
        QString studentNo;
        QString academyId;
        QString academyName;
        QString phone;
        QString password;   // empty: no account yet
        QString picUrl;     // a full address, or a path below "school/" for the demo's own pictures
        QString validStr;   // the last identity check's token
    };

    // schoolUrl: the full address of a path below "school/" (the server's port is known only once it runs).
    explicit DemoStudents(std::function<QString(const QString &path)> schoolUrl);

    QList<Student> &all() { return m_students; }
    Student *byId(const QString &id);
    const Student *byId(const QString &id) const;
    // The student whose account has that phone; nullptr when no account has it.
    Student *byPhone(const QString &phone);

    // The full address of the student's picture; empty when there is none.
    QString pictureOf(const Student &student) const;
    // The signed-in user as login and registration return it, with a new session id.
    QJsonObject userInfo(const Student &student) const;

    // smsType: "1" registration, "2" password recovery, "3" phone change.
    void keepCode(const QString &smsType, const QString &phone, const QString &code);
    bool hasCode(const QString &smsType, const QString &phone, const QString &code) const;
    // True once: a second try needs a new text.
    bool takeCode(const QString &smsType, const QString &phone, const QString &code);

private:
    std::function<QString(const QString &)> m_schoolUrl;
    QList<Student> m_students;
    QHash<QString, QString> m_codes;   // "<smsType>:<phone>" -> the code last sent
};
