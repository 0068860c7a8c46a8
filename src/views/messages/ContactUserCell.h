#pragma once

#include "views/messages/FriendContactCell.h"

class QLabel;

// A contact row with the friend mark on the right: "add1" for a stranger, "added" for a friend, none
// for the status 2 (or any other).
class ContactUserCell : public FriendContactCell
{
    Q_OBJECT
public:
    static constexpr int kMarkSize = 50;

    explicit ContactUserCell(QWidget *parent = nullptr);

    void load() override;

    QLabel *imgStatus() const { return m_imgStatus; }
    // The picture the mark shows, empty when hidden.
    QString markImage() const { return m_markImage; }

private:
    QLabel *m_imgStatus = nullptr;
    QString m_markImage;
};
