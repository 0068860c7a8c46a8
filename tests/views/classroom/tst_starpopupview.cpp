/*
 * Tests the rating popup over a signal-recording screen. init shows the screen with a focused line
 * edit behind it, then lays the popup over the whole screen and loads its content; cleanup deletes
 * the screen and every child with it. Star taps change only the popup's score, the submit button
 * sends one signal to the screen naming the popup, and closing sends nothing.
 */
#include "support/SignalRecorder.h"
#include "views/classroom/StarPopupView.h"
#include "widgets/BaseButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

// The rating popup: lighting stars, closing, submitting to the lecture screen, and the keyboard.
class TestStarPopupView : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_screen = new SignalRecorder;
        m_screen->resize(320, 504);
        // A focused field behind the popup, so the tests can see focus leave it for the popup.
        m_behind = new QLineEdit(m_screen);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen));
        m_behind->setFocus();
        m_popup = new StarPopupView(m_screen);
        m_popup->setGeometry(m_screen->rect());
        m_popup->loadContent();
        m_popup->show();
    }

    // Deleting the screen also deletes its children, the popup among them.
    void cleanup() { delete m_screen; }

    void tappingAStarLightsItAndThoseBefore_data()
    {
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<int>("score");
        QTest::newRow("fourth") << QList<int>{3} << 4;
        // Tapping the fourth star then the second gives 2: the last tap sets the score, not the
        // highest one.
        QTest::newRow("fourth, then second") << QList<int>{3, 1} << 2;
        QTest::newRow("first") << QList<int>{0} << 1;
    }

    void tappingAStarLightsItAndThoseBefore()
    {
        QFETCH(QList<int>, taps);
        QFETCH(int, score);
        QVERIFY(!m_popup->score());
        for (int tap : taps)
            m_popup->starButtons().at(tap)->click();
        QCOMPARE(m_popup->score(), std::optional<int>(score));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(m_popup->starButtons().at(i)->accessibleDescription().isEmpty(), i >= score);
        // Choosing is the popup's own business; only the submit goes to the screen.
        QVERIFY(m_screen->names.isEmpty());
        m_popup->submitButton()->click();
        QCOMPARE(m_screen->names, QStringList{QStringLiteral("signal.ClassDetailBoard.EVALUATE")});
        QCOMPARE(m_screen->objects.first().value<QObject *>(), m_popup);
    }

    void closeRemovesItAndSendsNothing_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("close button") << false;
        QTest::newRow("Escape") << true;
    }

    void closeRemovesItAndSendsNothing()
    {
        QFETCH(bool, byKeyboard);
        // A guarded pointer, so the wait below can see the popup deleted once it is closed.
        QPointer<StarPopupView> popup = m_popup;
        m_popup->starButtons().at(2)->click();
        if (byKeyboard)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            m_popup->closeButton()->click();
        QVERIFY(!m_popup->isVisible());
        QTRY_VERIFY(!popup);
        QVERIFY(m_screen->names.isEmpty());
    }

    void theKeyboardStaysInThePopup()
    {
        QTRY_VERIFY(m_popup->isAncestorOf(QApplication::focusWidget()));
        for (int i = 0; i < 12; ++i) {
            // i % 3 is 0 for i = 0, 3, 6 and 9, giving four Backtabs and eight Tabs, and focus
            // must stay inside the popup after each one.
            QTest::keyClick(QApplication::focusWidget(), i % 3 ? Qt::Key_Tab : Qt::Key_Backtab);
            QVERIFY(m_popup->isAncestorOf(QApplication::focusWidget()));
        }
    }

private:
    SignalRecorder *m_screen = nullptr;
    QLineEdit *m_behind = nullptr;
    StarPopupView *m_popup = nullptr;
};

QTEST_MAIN(TestStarPopupView)
#include "tst_starpopupview.moc"
