#pragma once

#include "core/ReplyEnvelope.h"

class HttpRequest;

// How a screen answers a failure. The variants are fixed; which ones a screen uses is its own choice.
enum class TransportFailure {
    NetworkAlert, // dismiss the tips, alert "网络不给力，请检查网络" with "确定"
    Silent,
    OwnAlert,     // the caller shows its own alert
};

enum class ServerFailure {
    TipUnless110, // failure tip with ERRMSG unless ERRCODE is 110; STATUS 110 is silent
    FailureTip,
    MessageTip,
    Silent,       // logged only
};

struct ReplyStyle
{
    TransportFailure transport = TransportFailure::NetworkAlert;
    ServerFailure server = ServerFailure::Silent;
    bool dismissTipsOnReply = true;
};

// What the screen shows: a screen-independent seam, filled in by the tips and alerts of the window.
class FeedbackPresenter
{
public:
    // A presenter that goes away stops being the current one; the default takes its place.
    virtual ~FeedbackPresenter();
    virtual void showNetworkAlert() = 0;
    virtual void showFailureTip(const QString &text) = 0;
    virtual void showMessageTip(const QString &text) = 0;
    virtual void dismissTips() = 0;

    static FeedbackPresenter &current();
    // nullptr restores the default, which only logs.
    static void setCurrent(FeedbackPresenter *presenter);
};

enum class ReplyKind {
    InProgress,      // a state change on the way (sending, receiving, redirected)
    Cancelled,
    TransportFailed,
    Success,         // STATUS 0
    NothingFound,    // STATUS 2: the screen's own tip, or nothing
    Status110,       // only the account screens give it a meaning
    ServerFailed,    // any other STATUS, or a reply that is not a well-formed envelope
};

struct Reply
{
    ReplyKind kind = ReplyKind::InProgress;
    int tag = 0;
    ReplyEnvelope envelope;

    bool isSuccess() const { return kind == ReplyKind::Success; }
};

inline const QString kNetworkAlertText = QStringLiteral("网络不给力，请检查网络");
// What a list or card says when the service found nothing (STATUS 2).
inline const QString kNothingFoundText = QStringLiteral("没有更多查询结果");
inline const QString kMalformedReplyText = QStringLiteral("服务器返回的数据有误");
inline const QString kUnexplainedFailureText = QStringLiteral("操作失败");

// Reads one state change of a school request, logs the reply, shows the style's failure variant and
// says what came of it; the caller acts on a Success by its tag.
Reply readReply(HttpRequest &request, const ReplyStyle &style);
