#pragma once

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/Record.h"
#include "widgets/BaseBoard.h"

class ListPager;

// The notices tab: the school's notices ("articles") ten a page, newest pages below, each a card; a
// notice opens its page over the main screen and counts one more reader on its card. The count is the
// client's own: nothing is sent for it, and a first page from the service puts the service's back.
class NotesBoard : public BaseBoard, public RequestResponder, public ListDataSource
{
    Q_OBJECT
public:
    static inline const QString kListPath = QStringLiteral("app/article/get_article_list.action");
    static constexpr int kListTag = 9527;
    static constexpr int kPageSize = 10;
    static constexpr int kBarsHeight = 64;
    static constexpr int kTabbarHeight = 50;

    explicit NotesBoard(QWidget *parent = nullptr);

    RecordList arrayNotes() const { return m_arrayNotes; }
    int pageOffset() const;
    ListView *table() const { return m_myScrollView; }
    ListPager *pager() const { return m_pager; }

    void refresh();
    void more();

    void handleRequest(HttpRequest &request) override;
    int numberOfRows(ListView *list) override;
    int heightOfRow(ListView *list, int row) override;
    QWidget *widgetForRow(ListView *list, int row, QWidget *reused) override;
    QString kindOfRow(ListView *list, int row) override;
    void didSelectRow(ListView *list, int row) override;

private:
    void createViews();
    HttpRequest &getNoteList(int offset);
    void pageArrived(int offset, const RecordList &notes);

    RecordList m_arrayNotes;
    ListPager *m_pager = nullptr;
};
