#pragma once

#include <QString>

// Addresses of a service: a base that a deployment or a server gives, with or without a final "/",
// and a path that a caller gives, with or without a first one.
class ServiceUrl
{
public:
    // base and path with exactly one "/" between them. An empty path names the base's folder (base
    // with one final "/"); an empty base leaves the path as it is.
    static QString join(const QString &base, const QString &path);
};
