/*
 * Tests ChoiceSheet inside a PhoneWindow. A chosen row sends its signal to the window with the
 * sheet as source, and every cancel path finishes with -1 and sends nothing. A doubled press on
 * what opens the sheet leaves exactly one sheet open until the input hold lapses. Callback rows
 * run at most once, and only while their context lives. init builds a fresh window and host for
 * each test, and cleanup destroys the window and checks that no sheet stays current.
 */
#include "platform/ChoiceSheet.h"
#include "platform/Clock.h"
#include "platform/InputHold.h"
#include "platform/KeyboardFocus.h"
#include "platform/SignalButton.h"

#include "support/PhoneWindow.h"
#include "support/UserPause.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {
// Finds a sheet's button by its visible title; returns null when no button matches.
SignalButton *buttonTitled(ChoiceSheet *sheet, const QString &title)
{
    const auto buttons = sheet->findChildren<SignalButton *>();
    for (SignalButton *button : buttons) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}
} // namespace

class TestChoiceSheet : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<PhoneWindow>();
        // Key and mouse events below are sent through the window handle, so the test needs the
        // window active before it starts.
        QVERIFY(m_window->isActive());
        m_host = new QWidget(m_window.get());
    }

    void cleanup()
    {
        // Destroying the window must also end any open sheet, so current() is back to null before
        // the next test.
        m_window.reset();
        QCOMPARE(ChoiceSheet::current(), nullptr);
    }

    // The sheet lies over the window, outside the host's widgets, yet its signals reach the host's screen.
    void choiceSendsItsSignalFromTheHost()
    {
        auto *sheet = new ChoiceSheet("请选择操作", m_host);
        sheet->addChoice("拍照", "AccountBoard", "CAMERA");
        sheet->addChoice("从相册选择", "AccountBoard", "LOCAL");
        sheet->open();
        pauseForInput(m_window.get());
        QCOMPARE(ChoiceSheet::current(), sheet);
        // Although constructed on the host, the open sheet's parent is the top-level window, so it
        // can cover the whole window.
        QCOMPARE(sheet->parentWidget(), m_window.get());
        QCOMPARE(sheet->choiceTitles(), (QStringList{"拍照", "从相册选择"}));
        QCOMPARE(sheet->cancelTitle(), QStringLiteral("取消"));
        // A tap on the title is a tap on the sheet, not on the dimmed area around it.
        const QLabel *title = sheet->findChild<QLabel *>();
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, title->mapTo(m_window.get(), title->rect().center()));
        QCOMPARE(ChoiceSheet::current(), sheet);

        QTest::mouseClick(buttonTitled(sheet, "从相册选择"), Qt::LeftButton);
        // The row's second and third addChoice arguments make up the recorded name: AccountBoard
        // and LOCAL give signal.AccountBoard.LOCAL.
        QCOMPARE(m_window->names, QStringList{"signal.AccountBoard.LOCAL"});
        QCOMPARE(m_window->sources.first(), sheet);
        QCOMPARE(ChoiceSheet::current(), nullptr);
    }

    void cancelWaysSendNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel button") << "button";
        QTest::newRow("escape") << "escape";
        QTest::newRow("tap on the dimmed area") << "outside";
    }

    void cancelWaysSendNothing()
    {
        QFETCH(QString, how);
        auto *sheet = new ChoiceSheet("请选择操作", m_host);
        sheet->addChoice("拍照", "AccountBoard", "CAMERA");
        QSignalSpy finished(sheet, &ChoiceSheet::finished);
        sheet->open();
        pauseForInput(m_window.get());
        // The outside tap goes to (160, 40), a window point above the sheet, taken here as the
        // dimmed backdrop.
        if (how == "button")
            QTest::mouseClick(buttonTitled(sheet, "取消"), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        else
            QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(160, 40));
        QCOMPARE(finished.size(), 1);
        // finished carries the chosen index as its first argument; each of the three cancel paths
        // reports -1.
        QCOMPARE(finished.first().first().toInt(), -1);
        QVERIFY(m_window->names.isEmpty());
    }

    // The second press of a double click or a doubled Enter on what opens the sheet neither closes it
    // (a press on its backdrop or its 取消) nor chooses its first row; a moment later the sheet answers.
    void aDoublePressLeavesTheSheetItOpened_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Enter twice") << true;
        QTest::newRow("double click") << false;
    }

    void aDoublePressLeavesTheSheetItOpened()
    {
        QFETCH(bool, byKey);
        // The sheet comes in real time, as on the desktop, and Enter presses a focused button there.
        Clock::useRealClock();
        KeyboardFocus::install();
        auto *opener = new SignalButton(m_window.get());
        opener->setGeometry(240, 520, 60, 48);
        opener->show();
        opener->setFocus();
        // A new sheet is built on every click of the opener, so the count check below proves the
        // second press never reached it.
        connect(opener, &QAbstractButton::clicked, m_host, [this] {
            auto *sheet = new ChoiceSheet("请选择操作", m_host);
            sheet->addChoice("拍照", "AccountBoard", "CAMERA");
            sheet->addChoice("从相册选择", "AccountBoard", "LOCAL");
            sheet->open();
        });
        const QPoint onOpener = opener->mapTo(m_window.get(), opener->rect().center());
        if (byKey) {
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
            // The last argument delays the second key by 1 ms, so the two presses arrive as a
            // quick double.
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Return, {}, 1);
        } else {
            QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, onOpener);
            QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, onOpener, 1);
        }
        QCOMPARE(m_window->findChildren<ChoiceSheet *>().size(), 1);
        ChoiceSheet *sheet = ChoiceSheet::current();
        QVERIFY(sheet);
        QVERIFY(m_window->names.isEmpty());

        // Escape only reaches the sheet once the hold on the window has lapsed; then it finishes
        // the sheet exactly once.
        QTRY_VERIFY(!InputHold::isHolding(m_window.get()));
        QSignalSpy finished(sheet, &ChoiceSheet::finished);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Escape);
        QCOMPARE(finished.size(), 1);
    }

    void callbackNeedsItsContext()
    {
        auto owner = std::make_unique<QObject>();
        QStringList calls;
        auto *sheet = new ChoiceSheet({}, m_host);
        sheet->addChoice("删除", owner.get(), [&] { calls.append("delete"); });
        sheet->addChoice("复制", m_host, [&] { calls.append("copy"); });
        sheet->open();
        // The first row's context is destroyed before that row is chosen, so its callback must be
        // skipped entirely.
        owner.reset();
        sheet->choose(0);
        QVERIFY(calls.isEmpty());

        sheet = new ChoiceSheet({}, m_host);
        sheet->addChoice("复制", m_host, [&] { calls.append("copy"); });
        sheet->open();
        sheet->choose(0);
        // A second choose() on a sheet that has already finished does nothing, so copy is recorded
        // only once.
        sheet->choose(0);
        QCOMPARE(calls, QStringList{"copy"});
    }

private:
    std::unique_ptr<PhoneWindow> m_window;
    QWidget *m_host = nullptr;
};

// QTEST_MAIN starts a full QApplication, which the widgets here need, unlike the GUI-less main of
// the other tests.
QTEST_MAIN(TestChoiceSheet)
#include "tst_choicesheet.moc"
