/*
 * Sets the app's three pull-to-refresh titles on the list, then attaches the refresh action.
 */
#include "widgets/ListTexts.h"

#include "platform/ListView.h"

void ListTexts::addPullToRefresh(ListView *list, std::function<void()> onRefresh)
{
    list->setRefreshTitles(kPullIdle, kPullReady, kPullLoading);
    list->addPullToRefresh(std::move(onRefresh));
}
