#pragma once

#include "platform/Record.h"

#include <QWidget>

#include <array>

class RemoteImageView;
class SignalButton;
class TextLabel;

// One row of the roll call: up to four students side by side, each a button showing the avatar,
// the name and whether the student is checked in. Rows are reused: load() sets every slot anew.
class CheckinCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlots = 4;
    static constexpr int kSlotSize = 80;
    static constexpr int kNameTop = 50;
    static constexpr int kNameHeight = 16;
    static constexpr int kCheckWidth = 11;

    explicit CheckinCell(QWidget *parent = nullptr);

    // Slot 0 always holds a student; an empty record leaves the slot out.
    void setDictUser(int slot, const Record &student);
    Record dictUser(int slot) const { return m_slots.at(slot).student; }
    void load();

    SignalButton *button(int slot) const { return m_slots.at(slot).button; }
    RemoteImageView *avatar(int slot) const { return m_slots.at(slot).avatar; }
    TextLabel *name(int slot) const { return m_slots.at(slot).name; }
    RemoteImageView *check(int slot) const { return m_slots.at(slot).check; }

private:
    struct Slot
    {
        Record student;
        SignalButton *button = nullptr;
        RemoteImageView *avatar = nullptr;
        TextLabel *name = nullptr;
        RemoteImageView *check = nullptr;
    };

    void initSelf();
    void fill(int index);
    void setSlotVisible(const Slot &slot, bool visible);

    std::array<Slot, kSlots> m_slots;
};
