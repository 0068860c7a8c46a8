#pragma once

#include "core/ContactRecord.h"
#include "platform/HttpRequest.h"
#include "widgets/BaseBoard.h"

class BaseButton;
class CourseCards;
class RemoteImageView;
class ResourcePopups;
class TextLabel;

// A person's course page, opened from the contact lists and the user search with the person's record
// and the relation (1 a friend, 2 a pending request, 3 not a friend, 4 one's own page): a header with
// the person and the friend actions that fit the relation, above the person's courses as cards.
class CurriculumBoard : public BaseBoard, public RequestResponder
{
    Q_OBJECT
    Q_PROPERTY(Record dictUser READ dictUser WRITE setDictUser)
    Q_PROPERTY(int type READ type WRITE setType)
public:
    static inline const QString kClass = QStringLiteral("CurriculumBoard");
    static inline const QString NAVI_BACK = QStringLiteral("NAVI_BACK");
    static inline const QString REJECT = QStringLiteral("REJECT");
    static inline const QString ACCEPT = QStringLiteral("ACCEPT");
    static inline const QString MESSAGE = QStringLiteral("MESSAGE");
    static inline const QString REQUEST = QStringLiteral("REQUEST");

    static inline const QString kCoursesPath = QStringLiteral("app/my/get_teacher_course.action");
    static inline const QString kFriendPath = QStringLiteral("app/friend/add_friend.action");
    static constexpr int kCoursesTag = 9527;
    static constexpr int kFriendTag = 9529;
    // The remark of a request to a person who asks for none.
    static inline const QString kPlainRemark = QStringLiteral("lll");

    enum Relation { Friend = 1, Pending = 2, Stranger = 3, Own = 4 };

    static constexpr int kStatusBarHeight = 20;
    static constexpr int kBarHeight = 44;
    static constexpr int kHeaderHeight = 121;

    explicit CurriculumBoard(QWidget *parent = nullptr);
    ~CurriculumBoard() override;

    void setDictUser(const Record &user) { m_dictUser = user; }
    Record dictUser() const { return m_dictUser; }
    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    int pageOffset() const { return m_pageOffset; }

    CourseCards *cards() const { return m_cards; }
    ResourcePopups *resources() const { return m_resources; }
    ListView *myTableView() const { return m_myScrollView; }
    QWidget *header() const { return m_header; }
    RemoteImageView *avatar() const { return m_avatar; }
    TextLabel *nickName() const { return m_nickName; }
    BaseButton *btnReject() const { return m_btnReject; }
    BaseButton *btnAccept() const { return m_btnAccept; }
    BaseButton *btnMessage() const { return m_btnMessage; }
    BaseButton *btnRequest() const { return m_btnRequest; }

    void handleRequest(HttpRequest &request) override;

private:
    void createViews();
    void loadContent();
    QWidget *makeBar(int top);
    void makeHeader();
    void showButtons();
    void requestFriend();
    void sendFriendRequest(const QString &remark);
    void friendRequestArrived();

    ContactRecord m_dictUser;
    int m_type = 0;
    int m_pageOffset = 0;
    ResourcePopups *m_resources = nullptr;
    CourseCards *m_cards = nullptr;
    QWidget *m_header = nullptr;
    RemoteImageView *m_avatar = nullptr;
    TextLabel *m_nickName = nullptr;
    BaseButton *m_btnReject = nullptr;
    BaseButton *m_btnAccept = nullptr;
    BaseButton *m_btnMessage = nullptr;
    BaseButton *m_btnRequest = nullptr;
};
