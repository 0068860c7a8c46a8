#include "widgets/ListPager.h"

#include "platform/HttpRequest.h"
#include "platform/ListView.h"
#include "platform/UserAction.h"
#include "widgets/ListTexts.h"

#include <algorithm>

ListPager::ListPager(ListView *list, int pageSize, Fetch fetch, QObject *parent)
    : QObject(parent), m_list(list), m_pageSize(pageSize), m_fetch(std::move(fetch))
{
    if (m_list) {
        ListTexts::addPullToRefresh(m_list, [this] { refresh(); });
        m_list->addInfiniteScrolling([this] { loadMore(); });
    }
}

void ListPager::refresh()
{
    ++m_generation;
    m_pageOffset = 0;
    send(0);
}

void ListPager::loadMore()
{
    const bool refreshing = std::any_of(m_pending.cbegin(), m_pending.cend(), [this](const Pending &p) {
        return p.generation == m_generation && p.offset == 0;
    });
    if (refreshing) {
        // The rows below are about to be replaced: a page asked now would land on the old ones.
        if (m_list)
            m_list->endLoadingMore();
        return;
    }
    m_pageOffset += m_pageSize;
    send(m_pageOffset);
}

void ListPager::send(int offset)
{
    // Paging is the list's own doing, also when a press asks for it (a segment chosen again): a page
    // asked while the same page is on its way overtakes it, and must go.
    const UserAction::Suspend paging;
    HttpRequest &request = m_fetch(offset);
    const HttpRequest *key = &request;
    m_pending.insert(key, {offset, m_generation});
    // A request that goes away unanswered (its screen closed) must not leave an entry that a later
    // request at the same address would be taken for.
    connect(&request, &QObject::destroyed, this, [this, key] { m_pending.remove(key); });
}

bool ListPager::owns(const HttpRequest &request) const
{
    return m_pending.contains(&request);
}

bool ListPager::isCurrent(const HttpRequest &request) const
{
    const auto it = m_pending.constFind(&request);
    return it != m_pending.cend() && it->generation == m_generation;
}

std::optional<int> ListPager::finish(const HttpRequest &request, bool failed)
{
    const auto it = m_pending.constFind(&request);
    if (it == m_pending.cend())
        return std::nullopt;
    const Pending page = *it;
    m_pending.erase(it);

    const bool current = page.generation == m_generation;
    const bool stillWaiting = std::any_of(m_pending.cbegin(), m_pending.cend(), [this](const Pending &p) {
        return p.generation == m_generation;
    });
    if (m_list && !stillWaiting) {
        m_list->endRefreshing();
        m_list->endLoadingMore();
    }
    if (!current)
        return std::nullopt;
    if (failed && page.offset > 0 && m_pageOffset >= page.offset)
        m_pageOffset = page.offset - m_pageSize;
    return page.offset;
}
