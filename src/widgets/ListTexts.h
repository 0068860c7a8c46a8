#pragma once

#include <QString>

#include <functional>

class ListView;

// The wording of the app's lists.
class ListTexts
{
public:
    static inline const QString kPullIdle = QStringLiteral("下拉加载最新数据...");
    static inline const QString kPullReady = QStringLiteral("准备加载...");
    static inline const QString kPullLoading = QStringLiteral("加载中...");

    // Pull-to-refresh on list, worded as every list of the app is.
    static void addPullToRefresh(ListView *list, std::function<void()> onRefresh);
};
