#pragma once

#include "data/messages/MessageRecords.h"

#include <QWidget>

class QLabel;
class RemoteImageView;
class TextLabel;

// One conversation of the messages tab: the partner's avatar (the sender of the latest message),
// the partner's name, the latest message, its relative time and the unread count over the avatar.
class MessageCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 60;
    static constexpr int kAvatarSize = 40;
    static constexpr int kBadgeSize = 12;
    static inline const QString kPictureText = QStringLiteral("[图片]");
    static inline const QString kPlaceholder = QStringLiteral("friend_send_reuqest_avatar");
    static inline const QString kSelectedImage = QStringLiteral("frend_cell_selected");

    explicit MessageCell(QWidget *parent = nullptr);

    void setDictMessage(const ConversationRow &row) { m_dictMessage = row; }
    ConversationRow dictMessage() const { return m_dictMessage; }
    void load();

    // The pressed look, while a finger (or the mouse) rests on the row.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    RemoteImageView *avatar() const { return m_avatar; }
    TextLabel *name() const { return m_name; }
    TextLabel *content() const { return m_content; }
    TextLabel *time() const { return m_time; }
    QLabel *badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void initSelf();

    ConversationRow m_dictMessage;
    bool m_selected = false;
    RemoteImageView *m_avatar = nullptr;
    TextLabel *m_name = nullptr;
    TextLabel *m_content = nullptr;
    TextLabel *m_time = nullptr;
    QLabel *m_badge = nullptr;
};
