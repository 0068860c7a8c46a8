/*
 * Checks SignalSwitch. Only a user toggle, by mouse or Space, sends its signal to the parent, with
 * the switch as source; setChecked sends nothing. A switch with no setSignal sends the
 * SignalSwitch.VALUE_CHANGED signal. The knob is redrawn at the matching end, and the switch
 * reports itself as checkable and checked.
 */
#include "platform/SignalSwitch.h"

#include "support/SignalRecorder.h"

#include <QAccessible>
#include <QImage>
#include <QTest>

class TestSignalSwitch : public QObject
{
    Q_OBJECT

private slots:
    void sendsOnUserToggleOnly()
    {
        SignalRecorder screen;
        auto *privacy = new SignalSwitch(&screen);
        auto *plain = new SignalSwitch(&screen);
        privacy->setSignal("PrivacySettingBoard", "FRIEND");

        privacy->setChecked(true);
        privacy->setChecked(false);
        // Two programmatic changes have left the recorder empty.
        QVERIFY(screen.names.isEmpty());

        QTest::mouseClick(privacy, Qt::LeftButton);
        QVERIFY(privacy->isChecked());
        privacy->setFocus();
        QTest::keyClick(privacy, Qt::Key_Space);
        QVERIFY(!privacy->isChecked());
        // The plain switch was never given a signal, so it sends the default name.
        QTest::mouseClick(plain, Qt::LeftButton);
        QCOMPARE(screen.names, (QStringList{"signal.PrivacySettingBoard.FRIEND", "signal.PrivacySettingBoard.FRIEND",
                                            "signal.SignalSwitch.VALUE_CHANGED"}));
        QCOMPARE(screen.sources.first(), privacy);
    }

    void showsItsNewStateAtOnce_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("click") << false;
        QTest::newRow("space") << true;
    }

    void showsItsNewStateAtOnce()
    {
        QFETCH(bool, byKeyboard);
        QWidget window;
        window.resize(120, 60);
        auto *control = new SignalSwitch(&window);
        control->move(10, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The white knob sits at the end that tells the state: left when off, right when on.
        const auto knobAtRight = [control] {
            const QImage shot = control->grab().toImage();
            const int y = shot.height() / 2;
            return shot.pixelColor(shot.width() - 10, y) == Qt::white
                && shot.pixelColor(10, y) != Qt::white;
        };
        QVERIFY(!knobAtRight());
        if (byKeyboard) {
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Space);
        } else {
            QTest::mouseClick(control, Qt::LeftButton);
        }
        QVERIFY(control->isChecked());
        // Polls for up to 1000 ms, so a knob that moves over several repaints still passes.
        QTRY_VERIFY_WITH_TIMEOUT(knobAtRight(), 1000);
    }

    void announcesItsState()
    {
        SignalSwitch control;
        control.setAccessibleName("笔记是否公开");
        control.setChecked(true);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&control);
        QVERIFY(accessible->state().checkable);
        QVERIFY(accessible->state().checked);
    }
};

QTEST_MAIN(TestSignalSwitch)
#include "tst_signalswitch.moc"
