#include "DemoSchool.h"

// The demo school's pictures and downloads.
void registerUploadHandlers(DemoSchool &school)
{
    Q_UNUSED(school);
}
