/*
 * Checks that WindowFeedback hands its messages to the shared popups. The network alert goes to
 * AlertPopup with one button, no title and the phone window as its parent. Tips go to the
 * TipsCenter singleton. A fresh PhoneWindow is made before each test and destroyed after it.
 */
#include "platform/AlertPopup.h"
#include "platform/TipsCenter.h"
#include "widgets/WindowFeedback.h"

#include "support/PhoneWindow.h"

#include <QTest>

class TestWindowFeedback : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_window = std::make_unique<PhoneWindow>(); }
    void cleanup() { m_window.reset(); }

    void networkAlertHasOneButtonAndNoTitle()
    {
        WindowFeedback feedback;
        feedback.showNetworkAlert();
        AlertPopup *alert = AlertPopup::current();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QString());
        QCOMPARE(alert->message(), QStringLiteral("网络不给力，请检查网络"));
        QCOMPARE(alert->buttonTitles(), QStringList{"确定"});
        QCOMPARE(alert->parentWidget(), m_window.get());
        // Answering with button 0 closes the alert, after which no alert is current.
        alert->answer(0);
        QCOMPARE(AlertPopup::current(), nullptr);
    }

    void tipsGoToTheTipsCenter()
    {
        WindowFeedback feedback;
        TipsCenter &tips = TipsCenter::instance();
        tips.presentLoadingTips("正在加载");
        feedback.dismissTips();
        QVERIFY(!tips.isShowing());

        feedback.showFailureTip("密码错误");
        QCOMPARE(tips.currentText(), QStringLiteral("密码错误"));
        feedback.showMessageTip("没有更多数据");
        QCOMPARE(tips.currentText(), QStringLiteral("没有更多数据"));
        QVERIFY(!tips.isLoading());
        // A message tip is not a loading tip, and moving the clock on by kShortTipMs is expected
        // to take it away.
        Clock::advance(TipsCenter::kShortTipMs);
        QVERIFY(!tips.isShowing());
    }

private:
    std::unique_ptr<PhoneWindow> m_window;
};

QTEST_MAIN(TestWindowFeedback)
#include "tst_windowfeedback.moc"
