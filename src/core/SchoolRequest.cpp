/*
 * Reads the stored school and user records on each call, so a new school or login applies to the
 * very next request.
 */
#include "core/SchoolRequest.h"

#include "platform/ServiceUrl.h"

QString SchoolRequest::url(const QString &path)
{
    return ServiceUrl::join(Session::school().schoolServiceURL(), path);
}

QString SchoolRequest::userId()
{
    return Session::userInfo().id();
}

HttpRequest &SchoolRequest::withSession(HttpRequest &request)
{
    return request.credentialHeader("sessionId", Session::userInfo().sessionId());
}
