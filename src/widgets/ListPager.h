#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class HttpRequest;
class ListView;

// The paging of one list that the service hands out page by page: the offset asked for next, the
// list's pull-to-refresh and infinite scrolling (worded as every list of the app), and which page
// replies still count.
//
// Each reply is applied with the offset its own request asked for. A refresh overtakes any page still
// on the way, whose reply is then dropped; a further page is not asked while a refresh is on the way.
// A further page that fails puts the offset back, so the next attempt asks that page again and no
// page is skipped. A page answered without rows (or with STATUS 2) still counts as read.
class ListPager : public QObject
{
    Q_OBJECT
public:
    // fetch sends the page request for the offset and returns it (tag, fields and all are the
    // owner's); the pager only remembers which offset it asked for.
    using Fetch = std::function<HttpRequest &(int offset)>;

    ListPager(ListView *list, int pageSize, Fetch fetch, QObject *parent);

    int pageSize() const { return m_pageSize; }
    // The offset of the latest page asked for: 0, then a page size more per further page.
    int pageOffset() const { return m_pageOffset; }

    // The first page again, as the pull-to-refresh does.
    void refresh();
    // The next page, as scrolling to the end does; nothing while a refresh is on the way.
    void loadMore();

    // Whether the request is a page request of this pager still waiting for its reply.
    bool owns(const HttpRequest &request) const;
    // Whether its reply is still wanted: no later refresh has overtaken it. An owner checks this
    // before it shows anything for a reply.
    bool isCurrent(const HttpRequest &request) const;
    // A page request reached its final state: the list's pull and scrolling indicators stop. Returns
    // the offset it asked for when its reply should be applied (0 means: replace the rows), nullopt
    // when a later refresh overtook it or the request is not one of this pager's. A failed further
    // page (transport or server failure) puts the offset back.
    std::optional<int> finish(const HttpRequest &request, bool failed);

private:
    void send(int offset);

    QPointer<ListView> m_list;
    int m_pageSize;
    Fetch m_fetch;
    int m_pageOffset = 0;
    int m_generation = 0;       // a refresh starts a new one; replies of older ones are dropped
    struct Pending
    {
        int offset;
        int generation;
    };
    QHash<const HttpRequest *, Pending> m_pending;
};
