#include "platform/Clock.h"
#include "platform/PickerWheel.h"
#include "widgets/BaseButton.h"
#include "widgets/PickerPanel.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// The panel as a screen opens it: a button slides it up with the keyboard on the wheel, where Enter
// confirms. On the real clock, so that it slides.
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
        QTest::keyClick(handle, Qt::Key_Space);
        QTest::keyClick(handle, Qt::Key_Return);
        QVERIFY(panel->isSliding());
        QTRY_VERIFY(!panel->isSliding());
        QCOMPARE(confirmed.size(), 0);
        QTest::qWait(100);
        QTest::keyClick(handle, Qt::Key_Return);
        QCOMPARE(confirmed.size(), 1);
    }
};

QTEST_MAIN(TestPickerPanel)
#include "tst_pickerpanel.moc"
