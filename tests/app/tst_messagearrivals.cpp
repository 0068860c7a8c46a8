#include "app/MessageArrivals.h"

#include "core/Session.h"
#include "data/messages/MessageRequest.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/FakeHttpServer.h"
#include "support/MessagePolls.h"
#include "support/PhoneWindow.h"
#include "support/TestHome.h"
#include "support/TestSession.h"
#include "widgets/MessageStatusBar.h"

#include <QLabel>
#include <QTest>

namespace {

const QString kPoll = QStringLiteral("school/") + MessageRequest::kPath;

QJsonObject message(const QString &from, const QString &content, int kind = 1)
{
    return {{"id", "m-" + content}, {"sendDate", "20261213 09:00:00"}, {"msgType", kind}, {"contentType", 1},
            {"content", content}, {"sendUserId", from}, {"sendUserName", "user " + from},
            {"sendUserPic", "http://pics/" + from + ".png"}, {"receiveId", "1024"}};
}

} // namespace

// What the shell shows of the message poll's replies, driven through the poll itself: the badge kinds
// set their tab's flag and number, any other message sets the friend badge and the banner grows, says
// so and fades 2.0 s after the reply; every flag is set by the time the tabs are told.
class TestMessageArrivals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.start());
        QVERIFY(m_window.isActive());
        m_server.setReply(kPoll, FakeReply::envelope(QJsonArray()));
        TestSession::signIn(m_server.url(QStringLiteral("school/")));
        NotificationCenter::instance().addObserver(this, MessageRequest::kBadgeNotification,
                                                   [this](const Notification &) {
                                                       m_friendBadgeWhenTold =
                                                           UserDefaults::instance().flag(SessionKeys::friendBadge);
                                                   });
        // Asked for twice, as launch and a sign-in both do: one answer.
        QCOMPARE(MessageArrivals::attach(), MessageArrivals::attach());
        QTRY_VERIFY(!MessageRequest::sharedInstance()->isPollInFlight());
    }

    void init()
    {
        for (const QString &key : {SessionKeys::friendBadge, SessionKeys::publicBadge, SessionKeys::messageBadge})
            UserDefaults::instance().setFlag(key, false);
        if (MessageStatusBar *banner = MessageStatusBar::existing())
            banner->hide();
        // Every reply so far has scheduled a hide: let them all pass.
        Clock::advance(MessageArrivals::kHideDelayMs + MessageStatusBar::kFadeMs);
    }

    // Three lines from one partner: the friend badge is set before the tabs are told, and the banner
    // grows, says so, and fades 2.0 s after the reply.
    void aPartnersLinesAreAnnounced()
    {
        poll(FakeReply::envelope(QJsonArray{message("77", "first"), message("77", "second"), message("77", "third")}));
        QVERIFY(UserDefaults::instance().flag(SessionKeys::friendBadge));
        QVERIFY(m_friendBadgeWhenTold);

        MessageStatusBar *banner = MessageStatusBar::existing();
        QVERIFY(banner && banner->isVisible());
        QCOMPARE(banner->geometry(), QRect(0, 0, 0, MessageStatusBar::kHeight));
        QVERIFY(banner->messageLabel()->text().isEmpty());
        Clock::advance(MessageStatusBar::kGrowMs);
        QCOMPARE(banner->geometry(), QRect(0, 0, m_window.width(), MessageStatusBar::kHeight));
        QCOMPARE(banner->messageLabel()->text(), MessageArrivals::kNewMessageText);
        Clock::advance(MessageArrivals::kHideDelayMs - MessageStatusBar::kGrowMs - 1);
        QCOMPARE(banner->opacity(), 1.0);
        Clock::advance(MessageStatusBar::kFadeMs / 2 + 1);
        QVERIFY(banner->opacity() < 1.0 && banner->isVisible());
        Clock::advance(MessageStatusBar::kFadeMs / 2);
        QVERIFY(!banner->isVisible());
        QVERIFY(banner->messageLabel()->text().isEmpty());
    }

    // The badge kinds set their tab's flag and number only: no friend badge, no banner. Of two numbers
    // for one tab, the first listed stays.
    void badgeKindsSetOnlyTheirFlags()
    {
        poll(FakeReply::envelope(QJsonArray{message("1", "3", 5), message("2", "2", 6), message("1", "9", 5)}));
        const UserDefaults &defaults = UserDefaults::instance();
        QVERIFY(defaults.flag(SessionKeys::publicBadge));
        QCOMPARE(defaults.text(SessionKeys::publicBadgeNum), QStringLiteral("3"));
        QVERIFY(defaults.flag(SessionKeys::messageBadge));
        QCOMPARE(defaults.text(SessionKeys::messageBadgeNum), QStringLiteral("2"));
        QVERIFY(!defaults.flag(SessionKeys::friendBadge));
        QVERIFY(!MessageStatusBar::existing() || !MessageStatusBar::existing()->isVisible());
    }

private:
    void poll(const FakeReply &reply) { pollNow(m_server, reply); }

    TestHome m_home;
    FakeHttpServer m_server;
    PhoneWindow m_window;
    bool m_friendBadgeWhenTold = false;
};

QTEST_MAIN(TestMessageArrivals)
#include "tst_messagearrivals.moc"
