/*
 * Keeps reply bodies, addresses and network errors out of the log in a form that carries no
 * secrets, and defines the program's logging categories. isSecretField decides by key name alone;
 * maskedObject and masked walk a parsed JSON tree and replace each secret field's value,
 * descending into objects and arrays at any depth. maskedReply parses a body and re-serialises the
 * masked tree compactly, and logReply calls it only when the reply category's debug output is on.
 */
#include "platform/Logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

Q_LOGGING_CATEGORY(lcApp, "kelvaro.app")
Q_LOGGING_CATEGORY(lcNet, "kelvaro.net")
Q_LOGGING_CATEGORY(lcReply, "kelvaro.net.reply", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDb, "kelvaro.db")
Q_LOGGING_CATEGORY(lcSocket, "kelvaro.socket")
Q_LOGGING_CATEGORY(lcMedia, "kelvaro.media")

namespace Logging {

namespace {

// Declared ahead because masked and maskedObject call each other while walking nested objects and
// arrays.
QJsonValue masked(const QJsonValue &value);

QJsonObject maskedObject(const QJsonObject &object)
{
    QJsonObject out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(it.key(), isSecretField(it.key()) ? QJsonValue(QStringLiteral("***")) : masked(it.value()));
    return out;
}

QJsonValue masked(const QJsonValue &value)
{
    if (value.isObject())
        return maskedObject(value.toObject());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &entry : value.toArray())
            out.append(masked(entry));
        return out;
    }
    return value;
}

} // namespace

bool isSecretField(const QString &key)
{
    // "signStatus" and "ERRCODE" are ordinary fields, so only whole words or suffixes count for the
    // short names.
    static const char *const anywhere[] = {"session", "password", "passwd", "pwd", "token", "secret"};
    const QString lower = key.toLower();
    for (const char *word : anywhere) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    // "sign" counts only as the whole key, so "signStatus" is kept, while any key ending in "key"
    // (such as "appKey") is masked.
    if (lower == QLatin1String("sign") || lower.endsWith(QLatin1String("key")))
        return true;
    return lower.endsWith(QLatin1String("code")) && lower != QLatin1String("errcode");
}

QByteArray maskedReply(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QByteArray("<non-JSON reply, ") + QByteArray::number(body.size()) + " bytes>";
    if (document.isObject())
        return QJsonDocument(maskedObject(document.object())).toJson(QJsonDocument::Compact);
    // A parsed document that is not an object is taken as an array, and each element is masked.
    return QJsonDocument(masked(document.array()).toArray()).toJson(QJsonDocument::Compact);
}

void logReply(const QString &what, const QByteArray &body)
{
    // The reply category is created at info level, so this returns before any parsing unless its
    // debug output has been switched on.
    if (!lcReply().isDebugEnabled())
        return;
    qCDebug(lcReply).noquote() << what << maskedReply(body);
}

QString addressForLog(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString networkErrorKind(QNetworkReply::NetworkError error)
{
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    // valueToKey gives null for a value with no name in the enum, and the number is logged
    // instead.
    return name ? QString::fromLatin1(name) : QStringLiteral("NetworkError %1").arg(int(error));
}

} // namespace Logging
