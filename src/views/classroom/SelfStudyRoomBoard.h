#pragma once

#include "widgets/StandInBoard.h"

class SelfStudyRoomBoard : public StandInBoard
{
    Q_OBJECT
    Q_PROPERTY(QString strDate READ strDate WRITE setStrDate)
public:
    explicit SelfStudyRoomBoard(QWidget *parent = nullptr) : StandInBoard(QStringLiteral("自习室"), Pushed, parent) {}
    void setStrDate(const QString &date) { m_strDate = date; }
    QString strDate() const { return m_strDate; }

private:
    QString m_strDate;
};
