#include "views/account/SessionStart.h"

#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"
#include "support/PhoneWindow.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QTest>

// A session that begins stores itself; when the user defaults cannot be written, the student hears
// once that the sign-in is not kept on this computer.
class TestSessionStart : public QObject
{
    Q_OBJECT

private slots:
    void aSessionThatCannotBeKeptIsSaidOnce()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_window.isActive());
        auto *root = new ScreenStack(QStringLiteral("root"), new Screen, &m_window);
        const Record user(QJsonObject{{"id", "42"}, {"sessionId", "s-42"}});

        SessionStart kept;
        QVERIFY(kept.begin(root->top(), user));
        QVERIFY(UserDefaults::instance().isSaved());
        QCOMPARE(AlertPopup::current(), nullptr);

        // A file where the settings folder should be: the next start would find no session.
        QVERIFY(QDir(Settings::configFolder()).removeRecursively());
        QFile blocking(Settings::configFolder());
        QVERIFY(blocking.open(QIODevice::WriteOnly));
        blocking.close();
        UserDefaults::instance().reload();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^cannot write the user defaults")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^cannot write the user defaults")));
        SessionStart notKept;
        QVERIFY(notKept.begin(root->top(), user));
        QVERIFY(Session::hasLogin());
        QVERIFY(AlertPopup::current());
        QCOMPARE(AlertPopup::current()->message(), SessionStart::kSignInNotKept);
        AlertPopup::current()->answer(0);

        SessionStart again;
        QVERIFY(again.begin(root->top(), user));
        QCOMPARE(AlertPopup::current(), nullptr);
        QVERIFY(QFile::remove(Settings::configFolder()));
    }

private:
    TestHome m_home;
    PhoneWindow m_window;
};

QTEST_MAIN(TestSessionStart)
#include "tst_sessionstart.moc"
