/*
 * Puts machineType=phone first and adds the encoded fields after a '&' only when there are any, so
 * no trailing separator is left.
 */
#include "core/SchoolPage.h"

#include "core/SchoolRequest.h"
#include "platform/HttpRequest.h"

QUrl SchoolPage::address(const QString &path, const Fields &fields)
{
    QByteArray query = "machineType=phone";
    const QByteArray encoded = HttpRequest::encodeForm(fields);
    if (!encoded.isEmpty())
        query += '&' + encoded;
    QUrl url(SchoolRequest::url(path));
    // StrictMode keeps encodeForm's percent-encoding as given, so an encoded '&' stays inside its
    // value.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QUrl SchoolPage::address(const QString &path, const QString &recordKey, const QString &recordId)
{
    return address(path, {{recordKey, recordId}, {QStringLiteral("id"), SchoolRequest::userId()}});
}
