#include "platform/AlertPopup.h"
#include "platform/Clock.h"
#include "platform/InputHold.h"
#include "platform/KeyboardFocus.h"
#include "platform/SignalButton.h"
#include "platform/UserAction.h"

#include "support/PhoneWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class TestAlertPopup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<PhoneWindow>();
        QVERIFY(m_window->isActive());
    }

    void cleanup()
    {
        m_window.reset();
        QCOMPARE(AlertPopup::current(), nullptr);
    }

    void answeredByIndexWithoutWaiting()
    {
        QList<int> answers;
        QObject owner;
        AlertPopup::ask({}, "上传图片失败，是否重试？", "取消", {"重试"}, &owner, [&](int index) { answers.append(index); });
        // ask() has returned with the alert open and nothing answered: no loop ran inside it.
        AlertPopup *alert = AlertPopup::current();
        QVERIFY(alert);
        QVERIFY(answers.isEmpty());
        QCOMPARE(alert->title(), QString());
        QCOMPARE(alert->message(), QStringLiteral("上传图片失败，是否重试？"));
        QCOMPARE(alert->buttonTitles(), (QStringList{"取消", "重试"}));

        alert->answer(1);
        alert->answer(0);   // a second answer is ignored
        QCOMPARE(answers, QList<int>{1});
        QCOMPARE(AlertPopup::current(), nullptr);
    }

    void keysAnswerCancelAndDefault_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<int>("expected");
        QTest::newRow("escape cancels") << int(Qt::Key_Escape) << 1 << 0;
        QTest::newRow("enter takes cancel by default") << int(Qt::Key_Return) << 0 << 0;
        QTest::newRow("enter takes the default") << int(Qt::Key_Return) << 1 << 1;
    }

    void keysAnswerCancelAndDefault()
    {
        QFETCH(int, key);
        QFETCH(int, defaultIndex);
        QFETCH(int, expected);
        auto *alert = new AlertPopup({}, "有新版本可供下载", "取消", {"更新"});
        alert->setDefaultIndex(defaultIndex);
        QSignalSpy answered(alert, &AlertPopup::answered);
        alert->open();
        QTest::keyClick(m_window->windowHandle(), Qt::Key(key));
        QCOMPARE(answered.size(), 1);
        QCOMPARE(answered.first().first().toInt(), expected);
    }

    void signalFormSendsFromTheHost()
    {
        auto *host = new QWidget(m_window.get());
        const QVariant note = QStringLiteral("note-7");
        auto *alert = new AlertPopup({}, "您确认删除此笔记？", "取消", {"删除"}, host);
        alert->setButtonSignal(1, "UserHomeBoard", "DEL_CONFIRM", note);
        alert->open();
        AlertPopup::current()->answer(0);
        QVERIFY(m_window->names.isEmpty());

        alert = new AlertPopup({}, "您确认删除此笔记？", "取消", {"删除"}, host);
        alert->setButtonSignal(1, "UserHomeBoard", "DEL_CONFIRM", note);
        alert->open();
        QTest::mouseClick(alert->findChildren<SignalButton *>().at(1), Qt::LeftButton);
        QCOMPARE(m_window->names, QStringList{"signal.UserHomeBoard.DEL_CONFIRM"});
        QCOMPARE(m_window->objects.first(), note);
    }

    void stackedAlertsAnswerTopFirst()
    {
        QObject owner;
        auto *shortLived = new QObject;
        QList<int> heard;
        AlertPopup::ask({}, "第一个", "确定", {}, &owner, [&](int i) { heard.append(10 + i); });
        AlertPopup::ask("提示", "第二个", "取消", {"确定"}, shortLived, [&](int i) { heard.append(20 + i); });
        QCOMPARE(AlertPopup::current()->message(), QStringLiteral("第二个"));
        delete shortLived;
        AlertPopup::current()->answer(1);   // its owner is gone: nobody hears it
        QCOMPARE(AlertPopup::current()->message(), QStringLiteral("第一个"));
        AlertPopup::current()->answer(0);
        QCOMPARE(heard, QList<int>{10});
    }

    // Failures come together: an alert that says what an open one says is not stacked on it. One
    // that says something else, that has answers of its own, or that comes after the first was
    // answered is shown as usual.
    void identicalMessageIsNotStacked()
    {
        const auto openAlerts = [this] {
            int open = 0;
            for (AlertPopup *alert : m_window->findChildren<AlertPopup *>())
                open += alert->isVisible() && !alert->isAnswered();
            return open;
        };
        AlertPopup *first = AlertPopup::showMessage("网络不给力，请检查网络", "确定");
        for (int i = 0; i < 5; ++i)
            QCOMPARE(AlertPopup::showMessage("网络不给力，请检查网络", "确定"), first);
        QCOMPARE(openAlerts(), 1);

        AlertPopup::showMessage("网络不给力，请检查网络", "好的");
        AlertPopup::showMessage("网络不给力，请检查网络", "确定", "提示");
        QObject owner;
        AlertPopup::ask({}, "网络不给力，请检查网络", "确定", {}, &owner, [](int) {});
        QCOMPARE(openAlerts(), 4);
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);

        AlertPopup *next = AlertPopup::showMessage("网络不给力，请检查网络", "确定");
        QCOMPARE(openAlerts(), 1);
        QCOMPARE(AlertPopup::current(), next);
        next->answer(0);
    }

    void blocksTheWindowBeneath()
    {
        auto *beneath = new QPushButton("下一步", m_window.get());
        beneath->setGeometry(10, 10, 100, 40);
        beneath->show();
        QSignalSpy clicked(beneath, &QPushButton::clicked);
        AlertPopup::showMessage("网络不给力，请检查网络", "确定");
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(60, 30));
        QCOMPARE(clicked.size(), 0);
        // Tab stays inside the alert.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Tab);
        QVERIFY(AlertPopup::current()->isAncestorOf(QApplication::focusWidget()));

        AlertPopup::current()->answer(0);
        QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, QPoint(60, 30));
        QCOMPARE(clicked.size(), 1);
    }

    // An alert that a reply opens between two presses aimed at the screen beneath takes neither: a
    // press in the moment it comes is held, and the alert stays until it is answered.
    void anAlertComingTakesNoPressMeantForBeneath_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Return") << true;
        QTest::newRow("click") << false;
    }

    void anAlertComingTakesNoPressMeantForBeneath()
    {
        QFETCH(bool, byKey);
        Clock::useRealClock();
        KeyboardFocus::install();
        int answers = 0;
        QObject owner;
        // The reply to a request that an earlier press sent.
        QTimer::singleShot(0, &owner, [&] {
            const UserAction::Answering answering(1);
            AlertPopup::ask({}, "提交成功", "确定", {}, &owner, [&](int) { ++answers; });
        });
        QTRY_VERIFY(AlertPopup::current());
        QWidget *button = AlertPopup::current()->findChild<SignalButton *>();
        const QPoint onButton = button->mapTo(m_window.get(), button->rect().center());
        const auto press = [&] {
            if (byKey)
                QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
            else
                QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, onButton);
        };
        press();
        QCOMPARE(answers, 0);
        QVERIFY(AlertPopup::current());

        QTRY_VERIFY(!InputHold::isHolding(m_window.get()));
        press();
        QCOMPARE(answers, 1);
    }

    // The second press of a double click or a doubled Enter on the answer goes nowhere: not to the
    // control beneath the alert's button, not to the one the focus went back to. Then the window
    // takes presses again.
    void aDoublePressAnswersOnlyTheAlert_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Enter twice") << true;
        QTest::newRow("double click") << false;
    }

    void aDoublePressAnswersOnlyTheAlert()
    {
        QFETCH(bool, byKey);
        // The alert goes in real time, as on the desktop, and Enter presses a focused button there.
        Clock::useRealClock();
        KeyboardFocus::install();
        auto *beneath = new QPushButton("返回", m_window.get());
        beneath->setGeometry(0, 0, 320, 568);
        beneath->show();
        beneath->setFocus();
        QSignalSpy clicked(beneath, &QPushButton::clicked);
        QList<int> answers;
        QObject owner;
        // As a reply opens it: from the event loop, not inside a press.
        QTimer::singleShot(0, &owner, [&] {
            AlertPopup::ask({}, "添加好友成功", "确定", {}, &owner, [&](int index) { answers.append(index); });
        });
        QTRY_VERIFY(AlertPopup::current());
        QWidget *button = AlertPopup::current()->findChild<SignalButton *>();
        const QPoint onButton = button->mapTo(m_window.get(), button->rect().center());
        if (byKey) {
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Return, {}, 1);
        } else {
            QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, onButton);
            QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, onButton, 1);
        }
        QCOMPARE(answers, QList<int>{0});
        QCOMPARE(AlertPopup::current(), nullptr);
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(QApplication::focusWidget(), beneath);

        QTRY_VERIFY(!InputHold::isHolding(m_window.get()));
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        QCOMPARE(clicked.size(), 1);
    }

    // A press on the dimmed area or on the alert's text leaves the typing in the alert's input.
    void aPressBesideTheInputLeavesItTheKeys()
    {
        auto *alert = new AlertPopup("验证申请", "您需要发送验证申请,并在对方通过后才能成为朋友。", "取消", {"确定"});
        alert->addTextInput("50字内");
        alert->open();
        auto *input = alert->findChild<QLineEdit *>();
        QCOMPARE(QApplication::focusWidget(), input);
        auto *message = alert->findChild<QLabel *>();
        for (const QPoint &at : {QPoint(160, 20), message->mapTo(m_window.get(), message->rect().center())})
            QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, at);
        QCOMPARE(AlertPopup::current(), alert);
        QCOMPARE(QApplication::focusWidget(), input);
        alert->answer(0);
    }

    void textInputIsReadInTheAnswer()
    {
        QObject owner;
        QString remark;
        auto *alert = new AlertPopup("验证申请", "您需要发送验证申请,并在对方通过后才能成为朋友。", "取消", {"确定"});
        alert->setAnswer(&owner, [&](int) { remark = AlertPopup::current() ? "still open" : alert->inputText(); });
        alert->addTextInput("50字内");
        alert->open();
        QCOMPARE(QApplication::focusWidget(), alert->findChild<QLineEdit *>());
        QInputMethodEvent typing;
        typing.setCommitString("同班同学");
        QApplication::sendEvent(QApplication::focusWidget(), &typing);
        alert->answer(1);
        QCOMPARE(remark, QStringLiteral("同班同学"));
    }

private:
    std::unique_ptr<PhoneWindow> m_window;
};

QTEST_MAIN(TestAlertPopup)
#include "tst_alertpopup.moc"
