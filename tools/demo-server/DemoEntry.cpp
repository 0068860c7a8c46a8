#include "DemoSchool.h"

// The demo school's identity check, login, registration, password recovery and appeal.
void registerEntryHandlers(DemoSchool &school)
{
    Q_UNUSED(school);
}
