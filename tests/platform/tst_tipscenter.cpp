/*
 * Tests the TipsCenter singleton inside a PhoneWindow holding a button and a focused line edit,
 * with time driven by Clock::advance. Short tips (message, success, failure) let clicks through
 * and vanish between 900 and 1100 ms. A loading tip blocks mouse and keys until dismissed, then
 * gives focus back. A newer tip replaces the old one along with its timer, and every kind raises
 * one accessibility alert. init builds a fresh window for each test and cleanup destroys it.
 */
#include "platform/TipsCenter.h"

#include "support/AccessibilityRecorder.h"
#include "support/PhoneWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

class TestTipsCenter : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<PhoneWindow>();
        // Focus and key checks need an active window, so the test stops here if activation never
        // happened.
        QVERIFY(m_window->isActive());
        // m_beneath is the click target for checking whether a tip passes touches through or
        // blocks them.
        m_beneath = new QPushButton("提交", m_window.get());
        m_beneath->setGeometry(10, 200, 300, 40);
        m_input = new QLineEdit(m_window.get());
        m_input->setGeometry(10, 100, 300, 30);
        m_beneath->show();
        m_input->show();
        // Focus starts on the line edit so the loading test can check that typed keys never reach
        // it and that focus returns there afterwards.
        m_input->setFocus();
    }

    void cleanup() { m_window.reset(); }

    void shortTipsVanishAfterAboutASecond_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("message") << 0;
        QTest::newRow("success") << 1;
        QTest::newRow("failure") << 2;
    }

    void shortTipsVanishAfterAboutASecond()
    {
        QFETCH(int, kind);
        TipsCenter &tips = TipsCenter::instance();
        const QString text = "请输入正确的手机号码";
        if (kind == 0)
            tips.presentMessageTips(text);
        else if (kind == 1)
            tips.presentSuccessTips(text);
        else
            tips.presentFailureTips(text);
        QCOMPARE(tips.currentText(), text);
        QVERIFY(!tips.isLoading());
        // A short tip lets touches through while it shows.
        QSignalSpy clicked(m_beneath, &QPushButton::clicked);
        clickBeneath();
        QCOMPARE(clicked.size(), 1);

        // Still shown at 900 ms and gone by 1100 ms: the lifetime must fall in between.
        Clock::advance(900);
        QVERIFY(tips.isShowing());
        Clock::advance(200);
        QVERIFY(!tips.isShowing());
        QCOMPARE(tips.currentText(), QString());
    }

    void loadingTipBlocksTheWindowUntilDismissed()
    {
        TipsCenter &tips = TipsCenter::instance();
        QSignalSpy clicked(m_beneath, &QPushButton::clicked);
        tips.presentLoadingTips("正在提交");
        // A full minute passes without a timeout, so loading tips have no lifetime of their own.
        Clock::advance(60'000);
        QVERIFY(tips.isLoading());
        QCOMPARE(tips.currentText(), QStringLiteral("正在提交"));

        clickBeneath();
        // Keys are sent to the window rather than to the line edit, so the tip's block is what is
        // tested. Tab checks that focus cannot move past the tip either.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_A);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_B);
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(m_input->text(), QString());

        tips.dismissTips();
        QVERIFY(!tips.isShowing());
        // Dismissal gives focus back to the widget that held it before the tip.
        QCOMPARE(QApplication::focusWidget(), m_input);
        clickBeneath();
        QCOMPARE(clicked.size(), 1);
    }

    void newTipReplacesTheOld()
    {
        TipsCenter &tips = TipsCenter::instance();
        tips.presentMessageTips("第一条");
        Clock::advance(600);
        tips.presentFailureTips("第二条");
        QCOMPARE(tips.currentText(), QStringLiteral("第二条"));
        // The first tip's second must not cut the second tip short.
        Clock::advance(600);
        QCOMPARE(tips.currentText(), QStringLiteral("第二条"));
        // The second tip appeared at 600 ms, so at 1200 it had shown for 600 ms; by 1700 it has
        // shown for 1100 ms and must be gone.
        Clock::advance(500);
        QVERIFY(!tips.isShowing());

        // A short tip after a loading tip lifts the block and goes away on its own.
        tips.presentLoadingTips("正在加载");
        // A short tip over a loading tip replaces it outright, so the block lifts at once.
        tips.presentMessageTips("加载完成");
        QVERIFY(!tips.isLoading());
        QSignalSpy clicked(m_beneath, &QPushButton::clicked);
        clickBeneath();
        QCOMPARE(clicked.size(), 1);
        Clock::advance(1100);
        QVERIFY(!tips.isShowing());
        // Any tip layer still visible under the window would make this count non-zero.
        QCOMPARE(visibleTipLayers(), 0);
    }

    void tipsAreAnnouncedAsAlerts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("message") << 0;
        QTest::newRow("success") << 1;
        QTest::newRow("failure") << 2;
        QTest::newRow("loading") << 3;
    }

    void tipsAreAnnouncedAsAlerts()
    {
        QFETCH(int, kind);
        // A desktop platform hands the events to its own screen-reader bridge alone, and only while a
        // reader runs.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QSKIP("the recorder hears accessibility events on the offscreen platform only");
        TipsCenter &tips = TipsCenter::instance();
        const QString text = kind == 3 ? "正在提交" : "提交成功";
        QList<AccessibilityRecorder::Event> &events = AccessibilityRecorder::events();
        // The recorder's list persists across rows, so it is cleared before presenting.
        events.clear();
        if (kind == 0)
            tips.presentMessageTips(text);
        else if (kind == 1)
            tips.presentSuccessTips(text);
        else if (kind == 2)
            tips.presentFailureTips(text);
        else
            tips.presentLoadingTips(text);
        QList<AccessibilityRecorder::Event> alerts;
        // Other accessibility events may be recorded; only Alert events are kept, and exactly one
        // must appear per tip.
        std::copy_if(events.cbegin(), events.cend(), std::back_inserter(alerts),
                     [](const AccessibilityRecorder::Event &event) { return event.type == QAccessible::Alert; });
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0].role, QAccessible::AlertMessage);
        QCOMPARE(alerts[0].name, text);
        // Announced while it shows, not before.
        QVERIFY(!alerts[0].invisible);
    }

private:
    void clickBeneath()
    {
        // Clicked through the window handle, so the click lands on whatever is on top at that
        // point, a tip layer included.
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, m_beneath->geometry().center());
    }

    int visibleTipLayers() const
    {
        int count = 0;
        // Only direct children are scanned; the two test widgets are excluded below.
        const auto children = m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *child : children)
            count += child->isVisible() && child != m_beneath && child != m_input;
        return count;
    }

    std::unique_ptr<PhoneWindow> m_window;
    QPushButton *m_beneath = nullptr;
    QLineEdit *m_input = nullptr;
};

QTEST_MAIN(TestTipsCenter)
#include "tst_tipscenter.moc"
