#pragma once

#include "support/FakeHttpServer.h"

// The student's help requests in the live class. They go to the teacher, whom the demo's control
// endpoint plays, so they are answered as it last said: at once (the default), "the teacher cannot
// answer now", or nothing at all.
class DemoHelpDesk
{
public:
    // control/classroom/help: answer=ok|busy|none sets the answer to the next requests; without it,
    // tells the current one.
    FakeReply control(const RecordedRequest &request);
    // The school's app/stuhelp/stu_send_help.action (id, courseSchedId).
    FakeReply request(const RecordedRequest &request) const;

private:
    enum class Answer { Ok, Busy, None };

    static const char *name(Answer answer);

    Answer m_answer = Answer::Ok;
};
