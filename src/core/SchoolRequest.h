#pragma once

#include "core/Session.h"
#include "platform/HttpRequest.h"

// Requests to the chosen school's service: the stored school's schoolServiceURL joined with a path
// such as "app/user/login.action", as a form POST tagged by its sender.
class SchoolRequest
{
public:
    static QString url(const QString &path);

    // A request made before login: no id, no session header.
    template <typename T>
    static HttpRequest &post(T *responder, const QString &path, int tag)
    {
        HttpRequest *request = HttpRequest::post(responder, url(path));
        request->setTag(tag);
        return *request;
    }

    // The signed-in user's request: the field id first and the header sessionId. A caller that must
    // place id elsewhere uses post() with withSession() and adds id itself. The session follows a
    // redirect only within the school's own origin.
    template <typename T>
    static HttpRequest &authPost(T *responder, const QString &path, int tag)
    {
        HttpRequest &request = post(responder, path, tag);
        request.param(QStringLiteral("id"), userId());
        return withSession(request);
    }

    static HttpRequest &withSession(HttpRequest &request);
    static QString userId();
};
