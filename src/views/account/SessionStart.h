#pragma once

#include "platform/Record.h"

class Screen;

// The one way a session begins, after a login, a registration or the login after a password reset:
// store hasLogin and the user's record and say that a session began, which the shell answers (the
// main screen, today's check-in windows, the message poll). When the user defaults cannot be
// written, the student is told, once a run, that the sign-in is not kept on this computer. A screen keeps one of these, so that a
// second successful reply to a button pressed twice opens nothing more.
class SessionStart
{
public:
    // Said once when the session could not be written to this computer's user defaults.
    static inline const QString kSignInNotKept = QStringLiteral("无法在本机保存登录信息，下次打开需重新登录");

    enum class Over {
        Screen,      // the main screen goes over the screen that asked
        FirstScreen, // the stack is cut back to its first screen, and the main screen goes over that
    };

    // Whether a reply's result can carry a session: every later request needs its id and sessionId.
    static bool isUsable(const Record &result);
    // What an unusable result shows: the network alert, as a garbled reply would.
    static void refuse();

    // Starts the session once. A result that is not usable is refused and leaves the stored profile as
    // it was; returns whether the session started now.
    bool begin(Screen *from, const Record &result, Over over = Over::Screen);
    bool hasBegun() const { return m_begun; }

private:
    bool m_begun = false;
};
