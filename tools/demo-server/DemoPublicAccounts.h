#pragma once

#include "support/FakeHttpServer.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class DemoSchool;

// The demo school's public accounts (campus clubs and the school's offices) for the run: who owns
// each, who follows it, its name, description, logo and the clubs' gold coins. The list, follow,
// profile and logo handlers change it; the posts' timeline reads it for each post's account name and
// logo, and the club ranking (DemoAccount.cpp) ranks its clubs by their coins, so the three screens
// show one set of accounts.
class DemoPublicAccounts
{
public:
    struct Account
    {
        QString id;
        QString name;
        QString description;
        QString picUrl;           // a full address, or a path below "school/" for the seeded logos
        QString createUserId;
        int type = 1;             // 2: an office's account, which no one follows
        int coins = 0;            // a club's gold coins; offices have none and are not ranked
        QSet<QString> followers;  // user ids
    };

    // address: the full URL of a path below "school/" (the server's port is known only once it runs).
    explicit DemoPublicAccounts(std::function<QString(const QString &path)> address);

    const QList<Account> &accounts() const { return m_accounts; }
    // nullptr for an unknown id.
    const Account *find(const QString &id) const;
    Account *find(const QString &id);
    // A new account of that owner, at the end of the list.
    Account &create(const QString &name, const QString &description, const QString &picUrl,
                    const QString &ownerId);

    // The account as the list sends it to that user.
    QJsonObject toJson(const Account &account, const QString &userId) const;
    // The full address of the account's logo.
    QString logoUrl(const Account &account) const;
    // The clubs (type 1) by their coins, most first; ties keep the list's order.
    QList<const Account *> clubRanking() const;

private:
    std::function<QString(const QString &)> m_address;
    QList<Account> m_accounts;
    int m_nextId = 1;
};

// DemoPublicAccounts.cpp: the account list, follow and unfollow, the profile's update, the logos, and
// a logo upload (type 2 with publicOrgId) becoming its account's logo.
void registerPublicAccountHandlers(DemoSchool &school, std::shared_ptr<DemoPublicAccounts> accounts);
