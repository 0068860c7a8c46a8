#pragma once

#include "core/ContactRecord.h"

#include <QWidget>

#include <functional>

class BaseButton;
class RemoteImageView;
class TextLabel;

// The top of a person's page (a user's home page, a teacher's course page): the black status strip
// and the page's own bar with its back button, and the header picture with the person's avatar,
// nickname and the friend actions that fit the relation. The header scrolls with the page's list,
// so it is made parentless and the screen hands it to its list.
class PersonHeader : public QWidget
{
    Q_OBJECT
public:
    enum Relation { Friend = 1, Pending = 2, Stranger = 3, Own = 4 };

    static constexpr int kStatusBarHeight = 20;
    static constexpr int kBarHeight = 44;
    static constexpr int kHeaderHeight = 121;
    static constexpr int kAvatarSize = 80;
    static inline const QString NAVI_BACK = QStringLiteral("NAVI_BACK");
    static inline const QString REJECT = QStringLiteral("REJECT");
    static inline const QString ACCEPT = QStringLiteral("ACCEPT");
    static inline const QString MESSAGE = QStringLiteral("MESSAGE");
    static inline const QString REQUEST = QStringLiteral("REQUEST");
    // The remark of a request to a person who asks for none.
    static inline const QString kPlainRemark = QStringLiteral("lll");

    // The strip and the bar on the screen; the bar's back button sends the screen's NAVI_BACK.
    static QWidget *makeBar(QWidget *screen, const QString &declaringClass, int width);
    // The grey page behind it all.
    static void paintBackground(QWidget *screen);

    // The buttons send the declaring class's REJECT, ACCEPT, MESSAGE and REQUEST.
    PersonHeader(const ContactRecord &user, const QString &declaringClass, int width);

    // The relation the page shows: the opener's, or Own whenever the person is the signed-in user.
    static int relationFor(const ContactRecord &user, int openerType);
    // Shows the buttons of the relation; an unknown one shows them all, as it always has.
    void showButtons(int relation);
    // After a request accepted at once: only "发送消息" is left.
    void showMessageOnly();

    // The friend request as the person wants it: sent at once with the plain remark, or after the
    // verification question, with the remark as typed (a blank one is refused with a tip).
    static void askFriend(QWidget *screen, const ContactRecord &user, std::function<void(const QString &remark)> send);
    // The add-friend reply: with verification the request waits for the person; without, they are
    // friends now and only "发送消息" is left.
    void friendRequestAnswered(QWidget *screen, const ContactRecord &user);

    RemoteImageView *avatar() const { return m_avatar; }
    TextLabel *nickName() const { return m_nickName; }
    BaseButton *btnReject() const { return m_btnReject; }
    BaseButton *btnAccept() const { return m_btnAccept; }
    BaseButton *btnMessage() const { return m_btnMessage; }
    BaseButton *btnRequest() const { return m_btnRequest; }

private:
    RemoteImageView *m_avatar = nullptr;
    TextLabel *m_nickName = nullptr;
    BaseButton *m_btnReject = nullptr;
    BaseButton *m_btnAccept = nullptr;
    BaseButton *m_btnMessage = nullptr;
    BaseButton *m_btnRequest = nullptr;
};
