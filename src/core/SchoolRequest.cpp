#include "core/SchoolRequest.h"

QString SchoolRequest::url(const QString &path)
{
    return Session::school().schoolServiceURL() + path;
}

QString SchoolRequest::userId()
{
    return Session::userInfo().id();
}

HttpRequest &SchoolRequest::withSession(HttpRequest &request)
{
    return request.header("sessionId", Session::userInfo().sessionId());
}
