/*
 * Joins a service base and a caller's path by trimming every trailing "/" from the base and every
 * leading "/" from the path, and accepts only valid http or https addresses with a host.
 */
#include "platform/ServiceUrl.h"

#include <QUrl>

QString ServiceUrl::join(const QString &base, const QString &path)
{
    if (base.isEmpty())
        return path;
    // For example, "a//" and "/b" give "a/b", and "a" with an empty path gives "a/".
    qsizetype baseEnd = base.size();
    while (baseEnd > 0 && base.at(baseEnd - 1) == u'/')
        --baseEnd;
    qsizetype pathStart = 0;
    while (pathStart < path.size() && path.at(pathStart) == u'/')
        ++pathStart;
    QString joined = base.left(baseEnd);
    joined += u'/';
    joined += QStringView(path).mid(pathStart);
    return joined;
}

bool ServiceUrl::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
