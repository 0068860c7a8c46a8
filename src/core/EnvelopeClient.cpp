/*
 * Filters HttpClient replies by their envelope. get and post pass the caller's success callback
 * through onlySuccess, while postForReply hands every readable reply on unfiltered. Failure
 * callbacks always pass straight through.
 */
#include "core/EnvelopeClient.h"

#include "core/ReplyEnvelope.h"

HttpClient::JsonReply EnvelopeClient::onlySuccess(HttpClient::JsonReply onSuccess)
{
    // The wrapper owns the moved callback. An empty onSuccess makes it do nothing, and a STATUS of
    // "0" or 0 passes while a missing STATUS never does.
    return [onSuccess = std::move(onSuccess)](const Record &reply) {
        if (onSuccess && ReplyEnvelope::fromReply(reply).isSuccess())
            onSuccess(reply);
    };
}

HttpClient *EnvelopeClient::get(QObject *context, const QString &url, const HttpClient::Params &params,
                                HttpClient::JsonReply onSuccess, HttpClient::Failure onFailure)
{
    return HttpClient::get(context, url, params, onlySuccess(std::move(onSuccess)), std::move(onFailure));
}

HttpClient *EnvelopeClient::post(QObject *context, const QString &url, const HttpClient::Params &params,
                                 HttpClient::JsonReply onSuccess, HttpClient::Failure onFailure)
{
    return HttpClient::post(context, url, params, onlySuccess(std::move(onSuccess)), std::move(onFailure));
}

HttpClient *EnvelopeClient::postForReply(QObject *context, const QString &url, const HttpClient::Params &params,
                                         HttpClient::JsonReply onReply, HttpClient::Failure onFailure)
{
    return HttpClient::post(context, url, params, std::move(onReply), std::move(onFailure));
}
