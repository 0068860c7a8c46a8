#pragma once

#include "core/ContactRecord.h"
#include "data/notes/NoteActions.h"
#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "widgets/BaseBoard.h"
#include "widgets/FullImageHost.h"
#include "widgets/PersonHeader.h"

#include <QPointer>

class ListPager;
class RemoteImageView;

// A user's home page: the person with the friend actions that fit the relation, above their course
// notes, ten a page. Friend requests are sent, accepted and rejected here. Opened by the conversation
// list on a friend request (type 2 with the conversation row), by the contact lists and the search
// (type 1 or 3 with the person) and by the user menu (the signed-in user, no type).
class StudentHomePageBoard : public BaseBoard, public RequestResponder, public ListDataSource, public FullImageHost
{
    Q_OBJECT
    Q_PROPERTY(Record dictUser READ dictUser WRITE setDictUser)
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(Record dictMessage READ dictMessage WRITE setDictMessage)
public:
    static inline const QString kClass = QStringLiteral("StudentHomePageBoard");
    static inline const QString NAVI_BACK = QStringLiteral("NAVI_BACK");
    static inline const QString REJECT = QStringLiteral("REJECT");
    static inline const QString ACCEPT = QStringLiteral("ACCEPT");
    static inline const QString MESSAGE = QStringLiteral("MESSAGE");
    static inline const QString REQUEST = QStringLiteral("REQUEST");
    static inline const QString DEL_NOTE = QStringLiteral("DEL_NOTE");
    static inline const QString LIKE_NOTE = QStringLiteral("LIKE_NOTE");
    static inline const QString COMMENT = QStringLiteral("COMMENT");
    static inline const QString DEL_CONFIRM = QStringLiteral("DEL_CONFIRM");

    static inline const QString kNotesPath = QStringLiteral("app/my/get_user_note_list.action");
    static inline const QString kFriendPath = QStringLiteral("app/friend/add_friend.action");
    static inline const QString kUserInfoPath = QStringLiteral("app/user/get_user_info.action");
    static inline const QString kProcessPath = QStringLiteral("app/reqmsg/process_msg.action");
    // 9529 and 9530 are the note actions' (NoteActions).
    enum Tag { NotesTag = 9527, FriendTag = 9528, UserInfoTag = 9531, ProcessTag = 9532 };
    static constexpr int kPageSize = 10;

    explicit StudentHomePageBoard(QWidget *parent = nullptr);
    ~StudentHomePageBoard() override;

    void setDictUser(const Record &user) { m_dictUser = user; }
    Record dictUser() const { return m_dictUser; }
    void setType(int type) { m_type = type; }
    int type() const { return m_type; }
    void setDictMessage(const Record &row) { m_dictMessage = row; }
    Record dictMessage() const { return m_dictMessage; }

    RecordList arrayNotes() const { return m_arrayNotes; }
    int pageOffset() const;
    // The first page again, and the next one: what the list's pull and its end ask for.
    void refresh();
    void more();
    // The note cell's picture tap.
    void showFullImage(const RecordList &pics, RemoteImageView *view, int index) override;

    ListView *myTableView() const { return m_myScrollView; }
    QWidget *topBar() const { return m_bar; }
    PersonHeader *header() const { return m_header; }

    void handleRequest(HttpRequest &request) override;
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    void didSelectRow(ListView *list, int row) override;

private:
    void createViews();
    void loadContent();
    void handleSignal(const UiSignal &signal);
    void notesArrived(HttpRequest &request, const RecordList &notes, bool nothingFound);
    void actionDone(const NoteActions::Result &result);
    void pushNamed(const QString &scene, const QList<QPair<const char *, QVariant>> &properties);

    ContactRecord m_dictUser;
    Record m_dictMessage;
    int m_type = 0;
    RecordList m_arrayNotes;
    Record m_dictSelNote;
    QWidget *m_bar = nullptr;
    QPointer<PersonHeader> m_header;
    ListPager *m_pager = nullptr;
    NoteActions *m_actions;
};
