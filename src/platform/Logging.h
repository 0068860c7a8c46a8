#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcNet)
Q_DECLARE_LOGGING_CATEGORY(lcReply)
Q_DECLARE_LOGGING_CATEGORY(lcDb)
Q_DECLARE_LOGGING_CATEGORY(lcSocket)
Q_DECLARE_LOGGING_CATEGORY(lcMedia)

namespace Logging {

// Whether a field's value must never reach a log: the session id and every password, code, key,
// sign or token field, whatever the letter case.
bool isSecretField(const QString &key);

// The reply text with every secret field's value replaced by "***", at any depth. A body that is not
// JSON is summarised by its size only, since nothing tells where a secret might sit in it.
QByteArray maskedReply(const QByteArray &body);

// The one way a reply text reaches the log (debug category kelvaro.net.reply).
void logReply(const QString &what, const QByteArray &body);

// An address as it may be logged: scheme, host, port and path. The query and the fragment carry
// parameters (an id, a key, a sign) and the user info a password, so they never reach a log.
QString addressForLog(const QUrl &url);

// A transport failure in a few words ("ConnectionRefusedError"). QNetworkReply::errorString() quotes
// the whole address, query included, so it is never logged or handed on.
QString networkErrorKind(QNetworkReply::NetworkError error);

} // namespace Logging
