#include "core/ContactRecord.h"
#include "core/CourseRecords.h"
#include "core/SessionRecords.h"
#include "data/messages/MessageRecords.h"

#include <QJsonDocument>
#include <QTest>

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void viewsShareAndConvertTheirFields();
};

void TestRecords::viewsShareAndConvertTheirFields()
{
    const Record reply = *Record::fromJsonText(R"({"result":[
        {"id":"s1","signStatus":"1","classNumBegin":3,"orderNum":" 2"},
        {"FLAG":"QUESTION","GID":"g","INFO":{"questionId":"q1"}},
        {"id":"u9","friendStatus":"0","friendAuth":"1"}]})");
    RecordList rows = reply.list("result");

    // A view is the entry itself: a write through it shows in the reply it came from.
    ScheduleEntry entry = rows.at(0);
    QVERIFY(entry.sameAs(rows.at(0)));
    QCOMPARE(entry.signStatus(), 1);
    QCOMPARE(entry.classNumBegin(), 3);
    QCOMPARE(entry.orderNum(), 2);
    QCOMPARE(entry.evaluateStatus(), 0);
    entry.set("signStatus", "2");
    QCOMPARE(reply.toJson().value("result").toArray().at(0).toObject().value("signStatus").toString(),
             QStringLiteral("2"));

    // Upper-case wire names behind readable accessors, and the nested INFO shared with the frame.
    ClassroomMessage message = rows.at(1);
    QCOMPARE(message.flagName(), QStringLiteral("QUESTION"));
    QCOMPARE(message.groupId(), QStringLiteral("g"));
    QCOMPARE(message.subject(), QString());
    message.info().set("answered", true);
    QVERIFY(rows.at(1).record("INFO").flag("answered"));

    ContactRecord contact = rows.at(2);
    QVERIFY(!contact.friendStatus());
    QVERIFY(contact.friendAuth());

    // A default view is a new record of its own, not a shared empty one.
    SchoolRecord a;
    SchoolRecord b;
    a.set("schoolName", "甲");
    QVERIFY(!a.sameAs(b));
    QCOMPARE(b.schoolName(), QString());

    // The playback layout comes from the first entry; an empty menu chooses none.
    QCOMPARE(PlaybackMenu().menuType(), QString());
    PlaybackMenu menu = RecordList(QJsonArray{QJsonObject{{"menu_type", 3}}, QJsonObject{{"menu_type", "2"}}});
    QCOMPARE(menu.menuType(), QStringLiteral("3"));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
