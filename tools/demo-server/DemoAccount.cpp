#include "DemoSchool.h"

// The demo school's account pages: settings, privacy, profile, credits and ranking.
void registerAccountHandlers(DemoSchool &school)
{
    Q_UNUSED(school);
}
