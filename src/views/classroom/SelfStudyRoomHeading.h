#pragma once

#include "platform/Record.h"
#include "platform/SignalButton.h"

class QLabel;

// A teaching building's heading over its free rooms. The whole heading is one button: a touch, or
// Enter with the focus on it, opens the building on the map.
class SelfStudyRoomHeading : public SignalButton
{
    Q_OBJECT
public:
    static constexpr int kHeight = 60;
    static constexpr int kGap = 20;   // the grey band that parts one building from the one above

    SelfStudyRoomHeading(int width, const QString &screenClass, const QString &signalName, QWidget *parent = nullptr);

    void loadContent(const Record &building);
    Record building() const { return m_building; }
    QLabel *nameLabel() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_name;
    Record m_building;
};
