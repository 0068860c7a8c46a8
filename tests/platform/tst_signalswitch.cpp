#include "platform/SignalSwitch.h"

#include "support/SignalRecorder.h"

#include <QAccessible>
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
        QVERIFY(screen.names.isEmpty());

        QTest::mouseClick(privacy, Qt::LeftButton);
        QVERIFY(privacy->isChecked());
        privacy->setFocus();
        QTest::keyClick(privacy, Qt::Key_Space);
        QVERIFY(!privacy->isChecked());
        QTest::mouseClick(plain, Qt::LeftButton);
        QCOMPARE(screen.names, (QStringList{"signal.PrivacySettingBoard.FRIEND", "signal.PrivacySettingBoard.FRIEND",
                                            "signal.SignalSwitch.VALUE_CHANGED"}));
        QCOMPARE(screen.sources.first(), privacy);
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
