#pragma once

#include "platform/Record.h"
#include "widgets/BaseBoard.h"

#include <QPointer>

class PageStack;
class PublicInfoView;
class RemoteImageView;
class SegmentBar;

// "公众号", the public-accounts tab: a segment bar over three pages that lie in the same place, the
// posts' timeline, the campus accounts and the application for an account. Each page is built the
// first time its segment is chosen and kept; the last one chosen is in front, the others wait behind it,
// out of reach of keys and screen readers but as the student left them. A new post (or the tab
// chosen under its badge) brings the timeline to the front and reloads it.
class PublicBoard : public BaseBoard
{
    Q_OBJECT
public:
    static inline const QString kClass = QStringLiteral("PublicBoard");
    static inline const QString INFO = QStringLiteral("INFO");
    static inline const QString PUBLIC = QStringLiteral("PUBLIC");
    static inline const QString CREATE = QStringLiteral("CREATE");
    static inline const QString kInfoTitle = QStringLiteral("公众号信息");
    static inline const QString kPublicTitle = QStringLiteral("校园公众号");
    static inline const QString kCreateTitle = QStringLiteral("申请公众号");

    static constexpr int kPageTop = 50;
    static constexpr int kBarsHeight = 64;

    explicit PublicBoard(QWidget *parent = nullptr);

    SegmentBar *segment() const { return m_segment; }
    PublicInfoView *viewPublicInfo() const { return m_viewPublicInfo; }
    QWidget *viewSchoolPublic() const { return m_viewSchoolPublic; }
    QWidget *viewCreate() const { return m_viewCreate; }
    PageStack *pages() const { return m_pages; }
    QRect pageFrame() const;

    // The photo browser over the post's full pictures, from the tapped one.
    void showFullImage(const RecordList &pics, RemoteImageView *view, int index);

private:
    void createViews();
    void showInfo();
    void showSchoolPublic();
    void showCreate();
    QWidget *mainView();

    // The campus list and the application form are views of their own, made here.
    QWidget *makeSchoolPublicView();
    void refreshSchoolPublicView();
    QWidget *makeCreateAccountView();
    void hideCreateKeyboard();

    SegmentBar *m_segment = nullptr;
    PageStack *m_pages = nullptr;
    // Pages of m_pages, kept for the screen's life once built.
    PublicInfoView *m_viewPublicInfo = nullptr;
    QWidget *m_viewSchoolPublic = nullptr;
    QWidget *m_viewCreate = nullptr;
};
