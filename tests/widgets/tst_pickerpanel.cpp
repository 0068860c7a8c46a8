#include "platform/Clock.h"
#include "platform/PickerWheel.h"
#include "widgets/BaseButton.h"
#include "widgets/PickerPanel.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The panel as a screen opens it: a button slides it up with the keyboard on the wheel, where Enter
// confirms. Its slide runs on the project's clock, which the test moves on.
class TestPickerPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Clock::useRealClock(); }

    // Enter pressed twice on the button that opens the panel opens it; the second Enter, come while
    // it slides, does not confirm it at once. Once it is up, Enter on the wheel does.
    void aSecondPressWhileItSlidesIsHeld()
    {
        QWidget window;
        window.resize(320, 568);
        auto *open = new QPushButton(QStringLiteral("结束时间"), &window);
        open->setGeometry(150, 80, 100, 40);
        auto *panel = new PickerPanel(320, QStringLiteral("SelfStudyRoomBoard"), &window);
        panel->move(0, 568);
        panel->hide();
        connect(open, &QPushButton::clicked, panel, [panel] {
            panel->show();
            panel->pickView()->setFocus();
            panel->slideTo(568 - panel->height());
        });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy confirmed(panel->okButton(), &QAbstractButton::clicked);
        open->setFocus();

        QWindow *handle = window.windowHandle();
        Clock::useManualClock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL, Qt::UTC));
        QTest::keyClick(handle, Qt::Key_Space);
        QTest::keyClick(handle, Qt::Key_Return);
        QVERIFY(panel->isSliding());
        Clock::advance(PickerPanel::kSlideMs - 1);
        QTest::keyClick(handle, Qt::Key_Return);
        QCOMPARE(confirmed.size(), 0);
        Clock::advance(1);
        QVERIFY(!panel->isSliding());
        QTest::keyClick(handle, Qt::Key_Return);
        QCOMPARE(confirmed.size(), 1);
        Clock::useRealClock();
    }
};

QTEST_MAIN(TestPickerPanel)
#include "tst_pickerpanel.moc"
