/*
 * Declares the course page's inputs and parts. The person's record and the relation are properties
 * read by loadContent() when the views are created, so they must be set before then. The signal
 * names and relation values are PersonHeader's under this class's names, so the page and its
 * header agree on them. The accessors give the parts built by loadContent() and are null until
 * then.
 */
#pragma once

#include "core/ContactRecord.h"
#include "platform/HttpRequest.h"
#include "widgets/BaseBoard.h"
#include "widgets/PersonHeader.h"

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
    // The class under which the header, the bar and the cards declare their signals, so all of
    // them reach the constructor's handler.
    static inline const QString kClass = QStringLiteral("CurriculumBoard");
    static inline const QString NAVI_BACK = PersonHeader::NAVI_BACK;
    static inline const QString REJECT = PersonHeader::REJECT;
    static inline const QString ACCEPT = PersonHeader::ACCEPT;
    static inline const QString MESSAGE = PersonHeader::MESSAGE;
    static inline const QString REQUEST = PersonHeader::REQUEST;

    static inline const QString kCoursesPath = QStringLiteral("app/my/get_teacher_course.action");
    static inline const QString kFriendPath = QStringLiteral("app/friend/add_friend.action");
    // The tags tell the two replies apart in handleRequest(); CourseCards uses 9528, and the
    // resource lists use 9530 and 9531.
    static constexpr int kCoursesTag = 9527;
    static constexpr int kFriendTag = 9529;
    static inline const QString kPlainRemark = PersonHeader::kPlainRemark;

    // The values equal PersonHeader's, so the type property can be passed to it as it stands.
    enum Relation { Friend = PersonHeader::Friend, Pending = PersonHeader::Pending,
                    Stranger = PersonHeader::Stranger, Own = PersonHeader::Own };

    static constexpr int kStatusBarHeight = PersonHeader::kStatusBarHeight;
    static constexpr int kBarHeight = PersonHeader::kBarHeight;
    static constexpr int kHeaderHeight = PersonHeader::kHeaderHeight;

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
    PersonHeader *header() const { return m_header; }
    // These read through the header and give null before loadContent() has built it.
    RemoteImageView *avatar() const { return m_header ? m_header->avatar() : nullptr; }
    TextLabel *nickName() const { return m_header ? m_header->nickName() : nullptr; }
    BaseButton *btnReject() const { return m_header ? m_header->btnReject() : nullptr; }
    BaseButton *btnAccept() const { return m_header ? m_header->btnAccept() : nullptr; }
    BaseButton *btnMessage() const { return m_header ? m_header->btnMessage() : nullptr; }
    BaseButton *btnRequest() const { return m_header ? m_header->btnRequest() : nullptr; }

    void handleRequest(HttpRequest &request) override;

private:
    void createViews();
    void loadContent();

    // Set from a plain Record through the dictUser property.
    ContactRecord m_dictUser;
    int m_type = 0;
    // Reset to 0 each time the content loads.
    int m_pageOffset = 0;
    ResourcePopups *m_resources = nullptr;
    CourseCards *m_cards = nullptr;
    PersonHeader *m_header = nullptr;
};
