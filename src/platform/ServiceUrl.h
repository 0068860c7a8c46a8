#pragma once

#include <QString>

class QUrl;

// Addresses of a service: a base that a deployment or a server gives, with or without a final "/",
// and a path that a caller gives, with or without a first one.
class ServiceUrl
{
public:
    // base and path with exactly one "/" between them. An empty path names the base's folder (base
    // with one final "/"); an empty base leaves the path as it is.
    static QString join(const QString &base, const QString &path);
    // A valid http or https address with a host: the only kind the app fetches, opens or sends to
    // when the address comes from a server, a peer or a setting.
    static bool isWebAddress(const QUrl &url);
};
