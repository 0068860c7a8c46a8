#pragma once

#include <QObject>

// Whether the application is in front of its user, as a phone tells its apps when they go to the
// background and come back. On the desktop the window's owner reports it: minimising the window
// resigns, restoring it makes the application active again. A click into another desktop window
// changes nothing, which is why this does not follow QGuiApplication's state: the windowing system
// reports every loss of focus there as inactive, and a lesson playing beside other work would stop.
class ApplicationState : public QObject
{
    Q_OBJECT
public:
    static ApplicationState &instance();

    bool isActive() const { return m_active; }
    // Announces a change; setting the state it already has announces nothing.
    void setActive(bool active);

signals:
    void resignedActive();
    void becameActive();

private:
    ApplicationState() = default;
    bool m_active = true;
};
