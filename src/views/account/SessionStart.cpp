/*
 * Starts a session, at most once for each object. It checks that the result has a non-blank id and
 * sessionId and finds the screen's stack. It then, if asked, cuts the stack back to its first
 * screen, stores the login flag and the user record in Session, and posts kDidBeginNotification
 * with the stack. When the user defaults are not saved it warns once per run.
 */
#include "views/account/SessionStart.h"

#include "core/ReplyHandling.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/Logging.h"
#include "platform/NotificationCenter.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "platform/UserDefaults.h"

#include <utility>

bool SessionStart::isUsable(const Record &result)
{
    return !result.text(QStringLiteral("id")).trimmed().isEmpty()
           && !result.text(QStringLiteral("sessionId")).trimmed().isEmpty();
}

void SessionStart::refuse()
{
    qCWarning(lcApp) << "a sign-in reply without a user id or session; nothing is stored";
    FeedbackPresenter::current().showNetworkAlert();
}

bool SessionStart::begin(Screen *from, const Record &result, Over over)
{
    // A second call shows nothing and returns false.
    if (m_begun)
        return false;
    if (!isUsable(result)) {
        refuse();
        return false;
    }
    ScreenStack *stack = from ? from->stack() : nullptr;
    // Without a screen or a stack m_begun stays false, so a later call can still start the
    // session.
    if (!stack)
        return false;
    // m_begun is set before any effect takes place.
    m_begun = true;
    if (over == Over::FirstScreen)
        stack->popToFirst(false);
    Session::setHasLogin(true);
    Session::setUserInfo(result);
    NotificationCenter::instance().post(Session::kDidBeginNotification, stack);
    // The student would find themselves signed out at the next start with no word why: said once a
    // run, over the main screen.
    static bool told = false;
    // std::exchange returns the old flag and sets it, so only the first call in a run warns; the
    // flag is static and shared by every SessionStart.
    if (!UserDefaults::instance().isSaved() && !std::exchange(told, true))
        AlertPopup::showMessage(kSignInNotKept, QStringLiteral("确定"));
    return true;
}
