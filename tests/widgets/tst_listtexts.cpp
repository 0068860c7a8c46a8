#include "platform/ListRefreshView.h"
#include "platform/ListView.h"
#include "widgets/ListTexts.h"

#include <QTest>

class TestListTexts : public QObject
{
    Q_OBJECT

private slots:
    // The platform's list says nothing of its own: the app's wording reaches every state of the strip.
    void pullToRefreshSpeaksTheAppsWording()
    {
        ListView list;
        int refreshes = 0;
        ListTexts::addPullToRefresh(&list, [&] { ++refreshes; });
        ListRefreshView *strip = list.refreshView();
        QVERIFY(strip);
        QCOMPARE(strip->title(ListRefreshView::State::Idle), QStringLiteral("下拉加载最新数据..."));
        QCOMPARE(strip->title(ListRefreshView::State::Ready), QStringLiteral("准备加载..."));

        list.beginRefreshing();
        QCOMPARE(refreshes, 1);
        QCOMPARE(strip->currentTitle(), QStringLiteral("加载中..."));
    }
};

QTEST_MAIN(TestListTexts)
#include "tst_listtexts.moc"
