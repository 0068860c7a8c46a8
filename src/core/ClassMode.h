#pragma once

// The live class's application-wide flags: the classroom socket sets them and the class-mode screens
// read them, so they outlive every one of those screens. All false at launch.
struct ClassMode
{
    bool isOnClassMode = false;
    bool isTestMode = false;
    bool isQuestionMode = false;
    bool isScreenShots = false;
    bool isPush = false;

    static ClassMode &shared()
    {
        static ClassMode flags;
        return flags;
    }
};
