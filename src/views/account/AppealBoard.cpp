/*
 * Appeal screen with a read-only phone field, a free-text reason and a send button. The button
 * sends DONE under kClass; appeal() then checks the reason and posts the phone, the user id and
 * the reason as typed, untrimmed. A press on the board itself sends HIDE, which takes the focus
 * from the reason input. handleRequest acts only on a successful reply carrying the request's tag:
 * it shows the sent message and pops the screen if it is still on top.
 */
#include "views/account/AppealBoard.h"

#include "core/ReplyHandling.h"
#include "core/SchoolRequest.h"
#include "platform/AlertPopup.h"
#include "platform/ScreenStack.h"
#include "platform/SignalTextView.h"
#include "platform/TipsCenter.h"
#include "views/account/AccountForms.h"

#include <QMouseEvent>

namespace {
const QString kNote = QStringLiteral("请正确填写自己的手机号和申诉理由，以供管理员审核。理由越充分，越能帮助管理员审核哦。"
                                     "审核成功，管理员将及时与您联系。");

SignalTextView *textInput(QWidget *parent, const QRect &frame)
{
    auto *input = new SignalTextView(parent);
    input->setGeometry(frame);
    QFont font;
    font.setPixelSize(15);
    input->setFont(font);
    input->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black;"
                                        " border: 1px solid rgb(190, 190, 190); border-radius: 4px; }"));
    return input;
}
} // namespace

AppealBoard::AppealBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) {
        showNaviBar();
        showBackBtn();
        setTitle(QStringLiteral("申诉"));
        buildContent();
    });
    onSignals(kClass, [this](const UiSignal &signal) {
        if (signal.name() == HIDE)
            m_reason->clearFocus();
        else if (signal.name() == DONE)
            appeal();
    });
}

void AppealBoard::buildContent()
{
    AccountForms::label(this, QStringLiteral("手机号:"), 15, Qt::black, Qt::AlignLeft, QRect(20, 20, 80, 36));
    m_phone = textInput(this, QRect(105, 21, 195, 40));
    m_phone->setText(m_strPhone);
    m_phone->setReadOnly(true);
    m_phone->setFocusPolicy(Qt::NoFocus);
    // The phone field only shows the number: it is read-only, takes no focus and lets clicks pass
    // through.
    m_phone->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_phone->setAccessibleName(QStringLiteral("手机号"));

    AccountForms::label(this, QStringLiteral("申诉理由:"), 15, Qt::black, Qt::AlignLeft, QRect(20, 66, 80, 36));
    m_reason = textInput(this, QRect(105, 70, 195, 100));
    m_reason->setAccessibleName(QStringLiteral("申诉理由"));

    // The note sits straight below the reason box, whose bottom is 70 + 100 − 1 = 169. So the note
    // starts at y 170, and the button, after the note's 80 points, starts at 250.
    const QRect noteFrame(20, m_reason->geometry().bottom() + 1, 280, 80);
    AccountForms::label(this, kNote, 13, Qt::black, Qt::AlignLeft, noteFrame);
    AccountForms::bigButton(this, QStringLiteral("确定申诉"), QRect(10, noteFrame.bottom() + 1, 300, 40), kClass, DONE);
}

void AppealBoard::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first; HIDE then takes the focus away from the reason input.
    BaseBoard::mousePressEvent(event);
    UiSignal::send(this, kClass, HIDE);
}

void AppealBoard::appeal()
{
    // Blank lines count as written; only spaces and tabs make a reason empty.
    if (AccountForms::trimBlanks(m_reason->text()).isEmpty()) {
        TipsCenter::instance().presentMessageTips(QStringLiteral("请填写申诉内容"));
        return;
    }
    // Every press appeals, also while an earlier appeal is on its way.
    SchoolRequest::post(this, kPath, 9527)
        .param(QStringLiteral("phone"), AccountForms::typed(m_strPhone))
        .param(QStringLiteral("userId"), AccountForms::typed(m_strUid))
        .param(QStringLiteral("content"), m_reason->text())
        .setRepeatable()
        .send();
}

void AppealBoard::handleRequest(HttpRequest &request)
{
    const Reply reply = readReply(request, {TransportFailure::NetworkAlert, ServerFailure::TipUnless110, true});
    // Only a successful reply carrying the same tag the post was sent with is acted on.
    if (!reply.isSuccess() || reply.tag != 9527)
        return;
    AlertPopup::showMessage(kSentText, QStringLiteral("确定"));
    // An appeal sent twice answers twice; only the first reply may take this screen away.
    ScreenStack *own = stack();
    if (own && own->top() == this)
        own->pop(true);
}
