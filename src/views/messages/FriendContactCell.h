/*
 * Declares the base contact row. A caller stores a contact with setDictContact and then calls load
 * to show it; subclasses extend load.
 */
#pragma once

#include "core/ContactRecord.h"

#include <QWidget>

class RemoteImageView;
class TextLabel;

// A contact row: the person's round avatar and name.
class FriendContactCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    static constexpr int kAvatarSize = 40;
    static inline const QString kPlaceholder = QStringLiteral("default_avatar");

    explicit FriendContactCell(QWidget *parent = nullptr);

    // This only stores the contact: nothing on screen changes until load runs.
    void setDictContact(const ContactRecord &contact) { m_dictContact = contact; }
    ContactRecord dictContact() const { return m_dictContact; }
    virtual void load();

    RemoteImageView *avatar() const { return m_avatar; }
    TextLabel *name() const { return m_name; }

protected:
    // Protected so that subclasses can read the same contact in their own load.
    ContactRecord m_dictContact;

private:
    RemoteImageView *m_avatar = nullptr;
    TextLabel *m_name = nullptr;
};
