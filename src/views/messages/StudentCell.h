#pragma once

#include "core/ContactRecord.h"

#include <QWidget>

#include <array>

class BaseButton;
class RemoteImageView;
class SignalButton;
class TextLabel;

// One row of the classmates grid: four 80-point slots, each a classmate's avatar, name and friend
// mark on a button. The button sends DETAIL, the mark of a classmate who is no friend yet sends ADD,
// both with the classmate's record, declared by the grid screen. A slot without a classmate is empty.
class StudentCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlots = 4;
    static constexpr int kSlotSize = 80;
    static constexpr int kAvatarSize = 40;
    static constexpr int kMarkSize = 18;

    StudentCell(const QString &declaringClass, const QString &detailSignal, const QString &addSignal,
                QWidget *parent = nullptr);

    void setDictUser(int slot, const ContactRecord &user);
    ContactRecord dictUser(int slot) const { return m_users.at(slot); }
    void load();

    BaseButton *btn(int slot) const { return m_btn.at(slot); }
    RemoteImageView *avatar(int slot) const { return m_avatar.at(slot); }
    TextLabel *name(int slot) const { return m_name.at(slot); }
    SignalButton *imgStatus(int slot) const { return m_imgStatus.at(slot); }
    // The picture the slot's mark shows.
    QString markImage(int slot) const { return m_markImage.at(slot); }

private:
    void loadSlot(int slot);

    QString m_class;
    QString m_detail;
    QString m_add;
    std::array<ContactRecord, kSlots> m_users;
    std::array<BaseButton *, kSlots> m_btn{};
    std::array<RemoteImageView *, kSlots> m_avatar{};
    std::array<TextLabel *, kSlots> m_name{};
    std::array<SignalButton *, kSlots> m_imgStatus{};
    std::array<QString, kSlots> m_markImage;
};
