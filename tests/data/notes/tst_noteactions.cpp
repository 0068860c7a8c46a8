/*
 * Tests NoteActions, which sends praise, delete and comment requests for a note from three hosting
 * screens. Each host and action pair has its own tag, and each action posts to its own path.
 * Outcomes appear as tips through the WindowFeedback presenter installed in initTestCase, and
 * accepted actions also reach a caller callback. A refusal produces no callback, and a caller that
 * is destroyed first never hears its reply. cleanup dismisses tips and clears recorded requests
 * between rows, so each row reads only its own tip and request. The static apply is checked
 * separately on an in-memory list.
 */
#include "core/ReplyHandling.h"
#include "data/notes/NoteActions.h"
#include "platform/TipsCenter.h"
#include "support/FakeHttpServer.h"
#include "support/PhoneWindow.h"
#include "support/TestHome.h"
#include "support/TestSession.h"
#include "widgets/WindowFeedback.h"

#include <QJsonArray>
#include <QTest>

namespace {

using Host = NoteActions::Host;
using Action = NoteActions::Action;

const QString kSchool = QStringLiteral("school/");

// Any action other than Praise or Delete maps to the comment path.
QString pathOf(Action action)
{
    return kSchool + (action == Action::Praise   ? NoteActions::kPraisePath
                      : action == Action::Delete ? NoteActions::kDeletePath
                                                 : NoteActions::kCommentPath);
}

// praiseNum is stored as text, and the tests read it back with integer().
Record note(const QString &id, int praises = 0)
{
    Record record;
    record.set("id", id);
    record.set("praiseNum", QString::number(praises));
    return record;
}

void act(NoteActions &actions, Action action, const Record &target)
{
    // The comment text starts with a space, and the form check expects that space to be sent
    // unchanged.
    if (action == Action::Praise)
        actions.praise(target);
    else if (action == Action::Delete)
        actions.remove(target);
    else
        actions.comment(target, QStringLiteral(" 说得好[微笑]"));
}

} // namespace


// The note actions of the lecture screen, the course-notes screen and a person's home page.
class TestNoteActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.start());
        TestSession::signIn(m_server.url(kSchool));
        FeedbackPresenter::setCurrent(&m_feedback);
    }

    // Clears the presenter pointer before m_feedback is destroyed along with the test object.
    void cleanupTestCase() { FeedbackPresenter::setCurrent(nullptr); }

    void cleanup()
    {
        // Without this, a row expecting no tip would read the previous row's tip.
        TipsCenter::instance().dismissTips();
        m_server.clearRequests();
    }

    // Each action's request and tag as its screen sends it; an accepted one says its tip and tells the
    // caller which action on which note.
    void anAcceptedActionIsToldWithItsNote_data()
    {
        QTest::addColumn<Host>("host");
        QTest::addColumn<Action>("action");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("tip");
        // The tag depends on the host as well as the action: course notes and the home page share
        // 9530 and 9529, while the lecture uses its own numbers.
        QTest::newRow("lecture praise") << Host::Lecture << Action::Praise << 9533 << QStringLiteral("操作成功");
        QTest::newRow("lecture delete") << Host::Lecture << Action::Delete << 9531 << QStringLiteral("删除成功");
        QTest::newRow("lecture comment") << Host::Lecture << Action::Comment << 9532 << QStringLiteral("评论成功");
        QTest::newRow("course notes praise") << Host::CourseNotes << Action::Praise << 9530 << QStringLiteral("操作成功");
        QTest::newRow("course notes delete") << Host::CourseNotes << Action::Delete << 9529 << QStringLiteral("删除成功");
        QTest::newRow("home page praise") << Host::HomePage << Action::Praise << 9530 << QStringLiteral("操作成功");
        QTest::newRow("home page delete") << Host::HomePage << Action::Delete << 9529 << QStringLiteral("删除成功");
    }

    void anAcceptedActionIsToldWithItsNote()
    {
        QFETCH(Host, host);
        QFETCH(Action, action);
        QFETCH(int, tag);
        QFETCH(QString, tip);
        // The tag is checked on its own, before any request is sent.
        QCOMPARE(NoteActions::tag(host, action), tag);
        // A success envelope with a null payload counts as accepted.
        m_server.setReply(pathOf(action), FakeReply::envelope(QJsonValue()));
        QObject caller;
        std::optional<NoteActions::Result> heard;
        auto *actions = new NoteActions(host, &caller, [&heard](const NoteActions::Result &result) { heard = result; });
        const Record target = note(QStringLiteral("41"));
        act(*actions, action, target);
        QTRY_VERIFY(heard.has_value());
        QCOMPARE(heard->action, action);
        // The callback must carry the same note that was acted on, not merely one with the same
        // id.
        QVERIFY(heard->note.sameAs(target));
        QCOMPARE(TipsCenter::instance().currentText(), tip);

        // Every action sends the user id and the note id; only a comment adds content.
        QList<QPair<QString, QString>> form{{"id", "1024"}, {"courseNoteId", "41"}};
        if (action == Action::Comment)
            form.append({"content", QStringLiteral(" 说得好[微笑]")});
        QCOMPARE(m_server.requests(pathOf(action)).value(0).form, form);
    }

    // A refusal tells the caller nothing; the two note lists say that nothing was found, the lecture
    // screen passes over it; the server's own text shows on every screen.
    void aRefusalIsNotTold_data()
    {
        QTest::addColumn<Host>("host");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("tip");
        // With status 2 the lecture screen shows no tip at all, so the expected text is empty.
        QTest::newRow("lecture, nothing found") << Host::Lecture << 2 << QString();
        QTest::newRow("course notes, nothing found") << Host::CourseNotes << 2 << kNothingFoundText;
        QTest::newRow("home page, nothing found") << Host::HomePage << 2 << kNothingFoundText;
        // Status 1 shows the server's own text on both hosts.
        QTest::newRow("lecture, refused") << Host::Lecture << 1 << QStringLiteral("笔记已删除");
        QTest::newRow("home page, refused") << Host::HomePage << 1 << QStringLiteral("笔记已删除");
    }

    void aRefusalIsNotTold()
    {
        QFETCH(Host, host);
        QFETCH(int, status);
        QFETCH(QString, tip);
        m_server.setReply(pathOf(Action::Praise), FakeReply::failure(status, QStringLiteral("笔记已删除")));
        QObject caller;
        int told = 0;
        auto *actions = new NoteActions(host, &caller, [&told](const NoteActions::Result &) { ++told; });
        actions->praise(note(QStringLiteral("41")));
        // A request goes away once its reply has been read.
        QVERIFY(!actions->findChildren<HttpRequest *>().isEmpty());
        QTRY_VERIFY(actions->findChildren<HttpRequest *>().isEmpty());
        QCOMPARE(TipsCenter::instance().currentText(), tip);
        // A refused action never reaches the callback, whatever tip is shown.
        QCOMPARE(told, 0);
    }

    // A caller that goes away takes its actions with it: its reply reaches nobody, while a living
    // caller's later one is still told.
    void aGoneCallerIsNotTold()
    {
        m_server.setReply(pathOf(Action::Delete), FakeReply::envelope(QJsonValue()));
        QStringList told;
        auto *gone = new QObject;
        auto *early = new NoteActions(Host::CourseNotes, gone, [&told](const NoteActions::Result &) { told << "gone"; });
        early->remove(note(QStringLiteral("1")));
        // The caller is deleted before the reply can arrive, because replies are only handled once
        // the event loop runs.
        delete gone;
        QObject caller;
        auto *later = new NoteActions(Host::CourseNotes, &caller, [&told](const NoteActions::Result &) { told << "here"; });
        later->remove(note(QStringLiteral("2")));
        // An exact match fails if a "gone" entry appears at any point before "here".
        QTRY_COMPARE(told, QStringList{"here"});
    }

    // What an accepted action does to the list shown, also after a refresh made new records of it.
    void anAcceptedActionChangesTheList_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("refreshed");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("praises");
        // Deleting note 2 leaves ids 1 and 3, and its praise count stays at 5.
        QTest::newRow("delete") << Action::Delete << false << QStringList{"1", "3"} << 5;
        QTest::newRow("delete after a refresh") << Action::Delete << true << QStringList{"1", "3"} << 5;
        // A praise raises 5 to 6, both on the sent note and on the list's entry for it.
        QTest::newRow("praise") << Action::Praise << false << QStringList{"1", "2", "3"} << 6;
        QTest::newRow("praise after a refresh") << Action::Praise << true << QStringList{"1", "2", "3"} << 6;
        // A comment changes neither the list nor the count.
        QTest::newRow("comment") << Action::Comment << false << QStringList{"1", "2", "3"} << 5;
    }

    void anAcceptedActionChangesTheList()
    {
        QFETCH(Action, action);
        QFETCH(bool, refreshed);
        QFETCH(QStringList, ids);
        QFETCH(int, praises);
        Record sent = note(QStringLiteral("2"), 5);
        RecordList notes;
        notes.append(note(QStringLiteral("1")));
        // After a refresh the list holds a separate record with the same id and count, not the one
        // that was sent.
        notes.append(refreshed ? note(QStringLiteral("2"), 5) : sent);
        notes.append(note(QStringLiteral("3")));
        NoteActions::apply(notes, {action, sent});
        QStringList left;
        for (const Record &entry : notes)
            left << entry.text(QStringLiteral("id"));
        QCOMPARE(left, ids);
        QCOMPARE(sent.integer(QStringLiteral("praiseNum")), praises);
        if (action == Action::Praise)
            QCOMPARE(notes.at(1).integer(QStringLiteral("praiseNum")), praises);
    }

private:
    TestHome m_home;
    // Tips stay until the test has read them.
    PhoneWindow m_window;
    // Installed as the current presenter in initTestCase.
    WindowFeedback m_feedback;
    FakeHttpServer m_server;
};

QTEST_MAIN(TestNoteActions)
#include "tst_noteactions.moc"
