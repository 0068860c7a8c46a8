#pragma once

// The live class's application-wide flags: the classroom socket sets them and the class-mode screens
// read them, so they outlive every one of those screens. All false at launch, never stored.
struct ClassMode
{
    bool isOnClassMode = false;
    bool isTestMode = false;
    bool isQuestionMode = false;
    bool isScreenShots = false;
    bool isPush = false;
    // The push dispatch's own: set by the test screen when its page has handed in, cleared by the
    // test screen coming to the front and by the one test push it makes the dispatch drop. Here
    // rather than in the dispatch so that the test screen reaches it without knowing the socket.
    bool isTestResultShow = false;

    static ClassMode &shared()
    {
        static ClassMode flags;
        return flags;
    }
};
