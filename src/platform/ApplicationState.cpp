/*
 * Holds the process-wide active flag and signals only when it changes.
 */
#include "platform/ApplicationState.h"

ApplicationState &ApplicationState::instance()
{
    static ApplicationState *state = new ApplicationState();
    return *state;
}

void ApplicationState::setActive(bool active)
{
    // Setting the same value again emits nothing.
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        emit becameActive();
    else
        emit resignedActive();
}
