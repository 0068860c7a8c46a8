/*
 * Builds the single process-wide warning object on first call and returns it each time.
 */
#include "platform/MemoryWarning.h"

MemoryWarning &MemoryWarning::instance()
{
    static MemoryWarning warning;
    return warning;
}
