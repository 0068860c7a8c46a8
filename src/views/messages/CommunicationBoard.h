#pragma once

#include "widgets/BaseBoard.h"

class MessageView;
class PageStack;
class SegmentBar;
class StudentListView;
class TeacherListView;

// "交流", the messages tab: a segment bar over three pages that lie in the same place, the
// conversation list, the classmate friends and the teacher friends. Each page is built the first
// time its segment is chosen and kept behind the one in front, out of reach of keys and screen readers
// but as the student left it; the conversations are reread whenever the tab shows and when the tab bar
// announces new messages.
class CommunicationBoard : public BaseBoard
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("CommunicationBoard");
    static inline const QString MESSAGE = QStringLiteral("MESSAGE");
    static inline const QString MY_STUDENT = QStringLiteral("MY_STUDENT");
    static inline const QString MY_TEACHER = QStringLiteral("MY_TEACHER");
    static inline const QString HIDE = QStringLiteral("HIDE");
    static inline const QString kNewMessageNotification = QStringLiteral("newMessage");
    static inline const QString kStoreRemadeTip = QStringLiteral("消息记录无法读取，已重建");
    static inline const QString kStoreInMemoryTip = QStringLiteral("消息记录无法保存，本次收到的消息在退出前仍可查看");

    static constexpr int kPageTop = 50;
    static constexpr int kBarsHeight = 64;

    explicit CommunicationBoard(QWidget *parent = nullptr);

    SegmentBar *segment() const { return m_segment; }
    MessageView *viewMessage() const { return m_viewMessage; }
    StudentListView *viewStudent() const { return m_viewStudent; }
    TeacherListView *viewTeacher() const { return m_viewTeacher; }
    PageStack *pages() const { return m_pages; }
    QRect pageFrame() const;

private:
    void createViews();
    void showMessages();
    template <typename Page>
    void showFriendsPage(Page *&page);
    void hideKeyboards();

    SegmentBar *m_segment = nullptr;
    PageStack *m_pages = nullptr;
    // Pages of m_pages, kept for the screen's life once built.
    MessageView *m_viewMessage = nullptr;
    StudentListView *m_viewStudent = nullptr;
    TeacherListView *m_viewTeacher = nullptr;
};
