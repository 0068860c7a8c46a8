#include "platform/AlertPopup.h"
#include "platform/Clock.h"
#include "platform/ClockAnimation.h"
#include "platform/InputHold.h"
#include "platform/InputRules.h"
#include "platform/KeyPath.h"
#include "platform/UserAction.h"
#include "support/PhoneWindow.h"
#include "support/UserPause.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A window with a button, a one-line input and a multi-line one, and a control marked as closing it;
// it counts what each of them was made to do.
struct Bench
{
    Bench()
    {
        window = std::make_unique<PhoneWindow>();
        button = new QPushButton(QStringLiteral("发送"), window.get());
        button->setGeometry(10, 10, 100, 40);
        line = new QLineEdit(window.get());
        line->setGeometry(10, 60, 200, 30);
        chat = new QPlainTextEdit(window.get());
        chat->setGeometry(10, 100, 200, 80);
        close = new QPushButton(QStringLiteral("关闭"), window.get());
        close->setGeometry(220, 10, 90, 40);
        KeyPath::markClosing(close);
        for (QWidget *widget : window->findChildren<QWidget *>())
            widget->show();
        clicks = std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
        closes = std::make_unique<QSignalSpy>(close, &QAbstractButton::clicked);
        sent = std::make_unique<QSignalSpy>(line, &QLineEdit::returnPressed);
    }

    QWindow *handle() const { return window->windowHandle(); }
    QPoint onButton() const { return button->mapTo(window.get(), button->rect().center()); }
    // What the window made of the input so far, in a few words.
    QString outcome() const
    {
        return QStringLiteral("clicks %1, closes %2, sent %3, line \"%4\", chat \"%5\", focus %6")
            .arg(clicks->size())
            .arg(closes->size())
            .arg(sent->size())
            .arg(line->text(), chat->toPlainText().replace(u'\n', u'|'),
                 QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }

    std::unique_ptr<PhoneWindow> window;
    QPushButton *button;
    QLineEdit *line;
    QPlainTextEdit *chat;
    QPushButton *close;
    std::unique_ptr<QSignalSpy> clicks;
    std::unique_ptr<QSignalSpy> closes;
    std::unique_ptr<QSignalSpy> sent;
};

// Input made of words: "click", "double click", or keys ("Return", "Enter", "Space", "Escape", "Tab",
// or letters typed), sent to the window one after another.
void give(Bench &bench, const QString &input)
{
    for (const QString &word : input.split(u' ', Qt::SkipEmptyParts)) {
        if (word == u"click")
            QTest::mouseClick(bench.handle(), Qt::LeftButton, {}, bench.onButton());
        else if (word == u"dclick")
            QTest::mouseDClick(bench.handle(), Qt::LeftButton, {}, bench.onButton());
        else if (word == u"Return")
            QTest::keyClick(bench.handle(), Qt::Key_Return);
        else if (word == u"Enter")
            QTest::keyClick(bench.handle(), Qt::Key_Enter, Qt::KeypadModifier);
        else if (word == u"Space")
            QTest::keyClick(bench.handle(), Qt::Key_Space, {});
        else if (word == u"Escape")
            QTest::keyClick(bench.handle(), Qt::Key_Escape);
        else if (word == u"Tab")
            QTest::keyClick(bench.handle(), Qt::Key_Tab);
        else if (word == u"Backtab")
            QTest::keyClick(bench.handle(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            for (const QChar letter : word)
                QTest::keyClick(bench.handle(), letter.toLatin1());
    }
}

QWidget *named(Bench &bench, const QString &focus)
{
    if (focus == u"button")
        return bench.button;
    if (focus == u"line")
        return bench.line;
    if (focus == u"chat")
        return bench.chat;
    return nullptr;
}

} // namespace

// The window's one hold, on the test clock as users get it: what it holds back, what always arrives,
// and when it ends.
class TestInputHold : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InputRules::install(); }

    // Held back is what would activate something; navigation and typed text arrive, then and after.
    void holdsOnlyWhatActivates_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("held");    // what the window made of it during a hold
        QTest::addColumn<QString>("free");    // and without one
        const QString none = QStringLiteral("clicks 0, closes 0, sent 0, line \"\", chat \"\", focus ");
        // A press takes the focus before anyone sees it, held or not.
        QTest::newRow("a click") << "line" << "click" << none + "QPushButton"
                                 << "clicks 1, closes 0, sent 0, line \"\", chat \"\", focus QPushButton";
        QTest::newRow("a double click") << "line" << "dclick" << none + "QPushButton"
                                        << "clicks 2, closes 0, sent 0, line \"\", chat \"\", focus QPushButton";
        QTest::newRow("Return on a button") << "button" << "Return" << none + "QPushButton"
                                            << "clicks 1, closes 0, sent 0, line \"\", chat \"\", focus QPushButton";
        QTest::newRow("keypad Enter on a button") << "button" << "Enter" << none + "QPushButton"
                                                  << "clicks 1, closes 0, sent 0, line \"\", chat \"\", focus QPushButton";
        QTest::newRow("Space on a button") << "button" << "Space" << none + "QPushButton"
                                           << "clicks 1, closes 0, sent 0, line \"\", chat \"\", focus QPushButton";
        QTest::newRow("Escape") << "button" << "Escape" << none + "QPushButton"
                                << "clicks 0, closes 1, sent 0, line \"\", chat \"\", focus QPushButton";
        QTest::newRow("Return in a one-line input") << "line" << "ab Return" << "clicks 0, closes 0, sent 0, line \"ab\", chat \"\", focus QLineEdit"
                                                    << "clicks 0, closes 0, sent 1, line \"ab\", chat \"\", focus QLineEdit";
        QTest::newRow("typing with spaces") << "line" << "ab Space cd" << "clicks 0, closes 0, sent 0, line \"ab cd\", chat \"\", focus QLineEdit"
                                            << "clicks 0, closes 0, sent 0, line \"ab cd\", chat \"\", focus QLineEdit";
        QTest::newRow("a line break in the chat") << "chat" << "ab Return cd" << "clicks 0, closes 0, sent 0, line \"\", chat \"ab|cd\", focus QPlainTextEdit"
                                                  << "clicks 0, closes 0, sent 0, line \"\", chat \"ab|cd\", focus QPlainTextEdit";
        QTest::newRow("Tab, then typing") << "button" << "Tab abcde" << "clicks 0, closes 0, sent 0, line \"abcde\", chat \"\", focus QLineEdit"
                                          << "clicks 0, closes 0, sent 0, line \"abcde\", chat \"\", focus QLineEdit";
        QTest::newRow("Shift+Tab") << "line" << "Backtab" << none + "QPushButton" << none + "QPushButton";
    }

    void holdsOnlyWhatActivates()
    {
        QFETCH(QString, focus);
        QFETCH(QString, input);
        QFETCH(QString, held);
        QFETCH(QString, free);
        for (const bool holding : {true, false}) {
            Bench bench;
            QVERIFY(bench.window->isActive());
            named(bench, focus)->setFocus();
            if (holding)
                InputHold::forMs(bench.window.get(), InputHold::kFadeMs);
            give(bench, input);
            QCOMPARE(bench.outcome(), holding ? held : free);
        }
    }

    // A hold ends when what comes has arrived (an animation's end) or its fade is over, the later of
    // the two when both were asked for; not a moment before.
    void endsWhenWhatCameHasArrived_data()
    {
        QTest::addColumn<int>("fadeMs");       // 0: none
        QTest::addColumn<int>("animationMs");  // 0: none
        QTest::addColumn<int>("endsAfterMs");
        QTest::newRow("a fade") << InputHold::kFadeMs << 0 << InputHold::kFadeMs;
        QTest::newRow("an animation") << 0 << 300 << 300;
        QTest::newRow("a fade within an animation") << InputHold::kFadeMs << 300 << 300;
        QTest::newRow("an animation within a fade") << InputHold::kFadeMs << 100 << InputHold::kFadeMs;
    }

    void endsWhenWhatCameHasArrived()
    {
        QFETCH(int, fadeMs);
        QFETCH(int, animationMs);
        QFETCH(int, endsAfterMs);
        Bench bench;
        if (fadeMs)
            InputHold::forMs(bench.window.get(), fadeMs);
        if (animationMs)
            ClockAnimation::start(bench.button, animationMs, [](qreal) {});
        Clock::advance(endsAfterMs - 1);
        give(bench, QStringLiteral("click"));
        QCOMPARE(bench.clicks->size(), 0);
        QVERIFY(InputHold::isHolding(bench.window.get()));
        Clock::advance(1);
        QVERIFY(!InputHold::isHolding(bench.window.get()));
        give(bench, QStringLiteral("click"));
        QCOMPARE(bench.clicks->size(), 1);
    }

    // A button pressed before the hold began and let go during it makes no click, by mouse or by the
    // space bar; let go after the hold, it clicks. A press the hold took has its release held too,
    // also once the hold is over.
    void aPressAcrossTheHoldsStart_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<bool>("releasedDuring");
        QTest::addColumn<int>("clicks");
        QTest::newRow("mouse, let go during the hold") << false << true << 0;
        QTest::newRow("mouse, let go after it") << false << false << 1;
        QTest::newRow("Space, let go during the hold") << true << true << 0;
        QTest::newRow("Space, let go after it") << true << false << 1;
    }

    void aPressAcrossTheHoldsStart()
    {
        QFETCH(bool, byKey);
        QFETCH(bool, releasedDuring);
        QFETCH(int, clicks);
        Bench bench;
        bench.button->setFocus();
        if (byKey)
            QTest::keyPress(bench.handle(), Qt::Key_Space);
        else
            QTest::mousePress(bench.handle(), Qt::LeftButton, {}, bench.onButton());
        QVERIFY(bench.button->isDown());
        InputHold::forMs(bench.window.get(), InputHold::kFadeMs);
        if (!releasedDuring)
            Clock::advance(InputHold::kFadeMs);
        if (byKey)
            QTest::keyRelease(bench.handle(), Qt::Key_Space);
        else
            QTest::mouseRelease(bench.handle(), Qt::LeftButton, {}, bench.onButton());
        QCOMPARE(bench.clicks->size(), clicks);
        QVERIFY(!bench.button->isDown());
    }

    void theReleaseOfAHeldPressIsHeldToo()
    {
        Bench bench;
        InputHold::forMs(bench.window.get(), InputHold::kFadeMs);
        QTest::mousePress(bench.handle(), Qt::LeftButton, {}, bench.onButton());
        Clock::advance(InputHold::kFadeMs);
        QTest::mouseRelease(bench.handle(), Qt::LeftButton, {}, bench.onButton());
        QCOMPARE(bench.clicks->size(), 0);
        QVERIFY(!bench.button->isDown());
        give(bench, QStringLiteral("click"));
        QCOMPARE(bench.clicks->size(), 1);
    }

    // An alert that comes at a press, or with the answer to one, holds the next press; one the
    // program shows by itself does not. Its going at a press holds the press after.
    void anAlertHoldsWhatFollowsAPress_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("holds");
        QTest::newRow("at a press") << "press" << true;
        QTest::newRow("with the answer to a press") << "answer" << true;
        QTest::newRow("by the program") << "program" << false;
    }

    void anAlertHoldsWhatFollowsAPress()
    {
        QFETCH(QString, shown);
        QFETCH(bool, holds);
        Bench bench;
        QList<int> answers;
        QObject owner;
        const auto ask = [&] {
            AlertPopup::ask({}, QStringLiteral("添加好友成功"), QStringLiteral("确定"), {}, &owner,
                            [&answers](int index) { answers.append(index); });
        };
        if (shown == u"press") {
            QObject::connect(bench.button, &QAbstractButton::clicked, &owner, ask);
            bench.button->setFocus();
            give(bench, QStringLiteral("Return"));
        } else if (shown == u"answer") {
            const UserAction::Answering answering(7);
            ask();
        } else {
            ask();
        }
        QVERIFY(AlertPopup::current());
        give(bench, QStringLiteral("Return"));
        QCOMPARE(answers.size(), holds ? 0 : 1);
        if (holds) {
            pauseForInput(bench.window.get());
            give(bench, QStringLiteral("Return"));
            QCOMPARE(answers.size(), 1);
        }
        // Answered by a press, its going holds the Return after it.
        QCOMPARE(AlertPopup::current(), nullptr);
        give(bench, QStringLiteral("Return"));
        QCOMPARE(bench.clicks->size(), shown == u"press" ? 1 : 0);
    }
};

QTEST_MAIN(TestInputHold)
#include "tst_inputhold.moc"
