#pragma once

#include "platform/HttpClient.h"

// The second client's calls to the services that answer in the reply envelope. A screen hears a
// reply only when its STATUS reads as 0, read the way every school request reads it (ReplyEnvelope:
// text or number, by its leading digits); any other reply is only logged, as the client logs every
// reply. Transport failures and unreadable replies go to onFailure, as HttpClient tells them.
class EnvelopeClient
{
public:
    static HttpClient *get(QObject *context, const QString &url, const HttpClient::Params &params,
                           HttpClient::JsonReply onSuccess, HttpClient::Failure onFailure = {});
    static HttpClient *post(QObject *context, const QString &url, const HttpClient::Params &params,
                            HttpClient::JsonReply onSuccess, HttpClient::Failure onFailure = {});
    // Every readable reply, whatever its STATUS: for a screen that answers each STATUS its own way.
    static HttpClient *postForReply(QObject *context, const QString &url, const HttpClient::Params &params,
                                    HttpClient::JsonReply onReply, HttpClient::Failure onFailure = {});

private:
    static HttpClient::JsonReply onlySuccess(HttpClient::JsonReply onSuccess);
};
