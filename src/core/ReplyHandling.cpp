/*
 * Turns a finished request into a Reply kind and shows feedback through a swappable presenter. The
 * presenter is a process-wide pointer. It falls back to a logging presenter when set to null or
 * when the current presenter is destroyed. readReply checks the transport state first, then parses
 * the envelope and maps STATUS to a kind. It shows a tip only for a server failure, as the style
 * asks.
 */
#include "core/ReplyHandling.h"

#include "platform/HttpRequest.h"
#include "platform/Logging.h"

namespace {

class LoggingPresenter : public FeedbackPresenter
{
public:
    void showNetworkAlert() override { qCInfo(lcApp) << "network alert:" << kNetworkAlertText; }
    void showFailureTip(const QString &text) override { qCInfo(lcApp) << "failure tip:" << text; }
    void showMessageTip(const QString &text) override { qCInfo(lcApp) << "message tip:" << text; }
    void dismissTips() override {}
};

LoggingPresenter g_loggingPresenter;
FeedbackPresenter *g_presenter = &g_loggingPresenter;

} // namespace

FeedbackPresenter::~FeedbackPresenter()
{
    // Falling back on destruction keeps current() from handing out a destroyed presenter.
    if (g_presenter == this)
        g_presenter = &g_loggingPresenter;
}

FeedbackPresenter &FeedbackPresenter::current()
{
    return *g_presenter;
}

void FeedbackPresenter::setCurrent(FeedbackPresenter *presenter)
{
    g_presenter = presenter ? presenter : &g_loggingPresenter;
}

Reply readReply(HttpRequest &request, const ReplyStyle &style)
{
    Reply reply;
    reply.tag = request.tag();
    FeedbackPresenter &presenter = FeedbackPresenter::current();

    switch (request.state()) {
    case HttpRequest::State::Cancelled:
        reply.kind = ReplyKind::Cancelled;
        return reply;
    case HttpRequest::State::Failed:
        reply.kind = ReplyKind::TransportFailed;
        if (style.transport == TransportFailure::NetworkAlert) {
            presenter.dismissTips();
            presenter.showNetworkAlert();
        }
        return reply;
    case HttpRequest::State::Succeeded:
        break;
    default:
        // Any other state returns without setting a kind here, logging or showing anything.
        return reply;
    }

    if (style.dismissTipsOnReply)
        presenter.dismissTips();
    Logging::logReply(request.url().path(), request.body());
    reply.envelope = ReplyEnvelope::parse(request.body());
    const ReplyEnvelope &envelope = reply.envelope;

    if (!envelope.isWellFormed())
        reply.kind = ReplyKind::ServerFailed;
    else if (envelope.status() == 0)
        reply.kind = ReplyKind::Success;
    else if (envelope.status() == 2)
        reply.kind = ReplyKind::NothingFound;
    else if (envelope.status() == 110 && style.server == ServerFailure::TipUnless110)
        reply.kind = ReplyKind::Status110;
    else
        reply.kind = ReplyKind::ServerFailed;

    if (reply.kind != ReplyKind::ServerFailed)
        return reply;

    QString message = envelope.isWellFormed() ? envelope.errorMessage() : kMalformedReplyText;
    if (message.isEmpty())
        message = kUnexplainedFailureText; // a tip must never come up blank
    switch (style.server) {
    case ServerFailure::TipUnless110:
        // Here STATUS is not 110, so the check is on ERRCODE: STATUS 5 with ERRCODE 110 fails
        // without a tip.
        if (envelope.errorCode() != 110)
            presenter.showFailureTip(message);
        break;
    case ServerFailure::FailureTip:
        presenter.showFailureTip(message);
        break;
    case ServerFailure::MessageTip:
        presenter.showMessageTip(message);
        break;
    case ServerFailure::Silent:
        break;
    }
    return reply;
}
