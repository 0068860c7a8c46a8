#pragma once

#include "platform/Record.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

// The second HTTP client: a GET with query parameters or a POST with form parameters to a full URL,
// with callbacks instead of a responder. Each call is its own client object, a child of context, so
// a closed screen never receives its reply. It sends no session header.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    using Params = QList<QPair<QString, QString>>;
    using JsonSuccess = std::function<void(const Record &reply)>;
    using RawSuccess = std::function<void(const QByteArray &body)>;
    using Failure = std::function<void(const QString &error)>;

    // The reply is read as JSON when served as JSON, text, JavaScript or HTML; onSuccess hears it only
    // when its STATUS is "0". Everything else is logged; onFailure hears transport failures and
    // replies that cannot be read.
    static HttpClient *get(QObject *context, const QString &url, const Params &params,
                           JsonSuccess onSuccess, Failure onFailure = {});
    static HttpClient *post(QObject *context, const QString &url, const Params &params,
                            JsonSuccess onSuccess, Failure onFailure = {});
    // As post(), but onReply hears every readable reply, whatever its STATUS.
    static HttpClient *postForReply(QObject *context, const QString &url, const Params &params,
                                    JsonSuccess onReply, Failure onFailure = {});
    // The body's bytes as they came, whatever their type.
    static HttpClient *getRaw(QObject *context, const QString &url, RawSuccess onSuccess,
                              Failure onFailure = {});

    static bool isJsonContentType(const QByteArray &contentType);

private:
    explicit HttpClient(QObject *context);
    static HttpClient *make(QObject *context, bool post, const QString &url, const Params &params,
                            JsonSuccess onJson, RawSuccess onRaw, Failure onFailure, bool anyStatus);
    void start(bool post, const QString &url, const Params &params);
    void finish(class QNetworkReply *reply);

    JsonSuccess m_onJson;
    RawSuccess m_onRaw;
    Failure m_onFailure;
    bool m_anyStatus = false;
};
