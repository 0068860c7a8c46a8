/*
 * Checks Record and RecordList, handles over JSON objects and arrays. A nested record or list
 * entry taken from a holder is one shared object: a change through any handle shows in every other
 * and folds back into toJson of the root, while replacing or removing the field cuts the link. The
 * typed readers text, integer, number and flag give a value of their type for any JSON value, even
 * a missing one, and fromJsonText accepts only text whose top level is an object. A record built
 * from a store row's keys and texts must read and write exactly like the object of the same texts.
 */
#include "platform/Record.h"

#include <QJsonDocument>
#include <QTest>

#include <limits>

namespace {
// QJsonDocument::object() gives an empty object when the text is not an object, so a broken
// literal shows as a failed comparison.
QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// A store's row as the stores read it, and the object holding the same texts.
const QStringList kRowKeys{"id", "msgType", "newMessage", "unReadCount", "sendDate", "groupId"};
// The texts include an empty text, a null text for groupId and blanks with a sign before digits,
// each of which a reader could treat differently.
const QStringList kRowTexts{"42", "2", "下课见", "", " -7 days", QString()};

// Builds the record from keys and texts paired by position, as a store row, not from JSON.
Record storeRow()
{
    return Record::fromTexts(Record::rowKeys(kRowKeys), kRowTexts);
}

QJsonObject storeRowObject()
{
    QJsonObject object;
    // The same pairing into a plain QJsonObject, the reference each row reader is checked against.
    for (qsizetype i = 0; i < kRowKeys.size(); ++i)
        object.insert(kRowKeys.at(i), kRowTexts.at(i));
    return object;
}
}

class TestRecord : public QObject
{
    Q_OBJECT

private slots:
    void nestedRecordIsSharedByEveryHolder();
    void listEntryIsSharedByEveryHolder();
    void unknownFieldsSurviveRewrite();
    void typedReaders_data();
    void typedReaders();
    void flag_data();
    void flag();
    void listEditsKeepEntryIdentity();
    void setRecordAndListThenSerialise();
    void fromJsonText_data();
    void fromJsonText();
    void storeRowReadsAsItsObject_data();
    void storeRowReadsAsItsObject();
    void storeRowChangeShowsInEveryHolder();
};

void TestRecord::nestedRecordIsSharedByEveryHolder()
{
    Record root(parse(R"({"course":{"id":"c1","name":"数学"},"other":1})"));
    Record first = root.record("course");
    Record second = root.record("course");
    // Two reads of the same field give handles to one object, not two copies.
    QVERIFY(first.sameAs(second));

    // A write through one handle shows through the other, in toJson and in value() of the root.
    first.set("name", "物理");
    QCOMPARE(second.text("name"), QStringLiteral("物理"));
    QCOMPARE(root.toJson().value("course").toObject().value("name").toString(), QStringLiteral("物理"));
    QCOMPARE(root.value("course").toObject().value("name").toString(), QStringLiteral("物理"));

    // A copy of the root is the same object, so it sees the nested change too and writes back.
    Record copy = root;
    QVERIFY(copy.record("course").sameAs(first));
    copy.record("course").set("id", "c2");
    QCOMPARE(first.text("id"), QStringLiteral("c2"));

    // Deeper levels fold back all the way up.
    Record deep(parse(R"({"a":{"b":{"c":{"d":1}}}})"));
    deep.record("a").record("b").record("c").set("d", 2);
    QCOMPARE(deep.toJson(), parse(R"({"a":{"b":{"c":{"d":2}}}})"));

    // Replacing the field detaches the old holder instead of writing through it.
    root.setValue("course", QJsonObject{{"id", "new"}});
    first.set("id", "stale");
    QCOMPARE(root.record("course").text("id"), QStringLiteral("new"));
    QVERIFY(!root.record("course").sameAs(first));
}

void TestRecord::listEntryIsSharedByEveryHolder()
{
    // The list mixes two objects, a string and a number, to cover entries that are not objects.
    Record reply(parse(R"({"result":[{"id":"1","pics":[{"url":"a"}]},{"id":"2"},"text",7]})"));
    RecordList rows = reply.list("result");
    QVERIFY(rows.sameAs(reply.list("result")));
    QVERIFY(rows.at(0).sameAs(reply.list("result").at(0)));

    Record note = rows.at(0);
    note.set("praiseNum", "5");
    note.list("pics").at(0).set("url", "b");
    // Walks a fresh list from reply: the changed entry is found there exactly once and is the same
    // object as note.
    int seen = 0;
    for (const Record &row : reply.list("result")) {
        if (row.text("id") == "1") {
            QVERIFY(row.sameAs(note));
            ++seen;
        }
    }
    QCOMPARE(seen, 1);

    const QJsonArray folded = reply.toJson().value("result").toArray();
    // All four entries fold back, the ones that are not objects unchanged.
    QCOMPARE(folded.size(), 4);
    QCOMPARE(folded.at(0).toObject().value("praiseNum").toString(), QStringLiteral("5"));
    QCOMPARE(folded.at(0).toObject().value("pics").toArray().at(0).toObject().value("url").toString(),
             QStringLiteral("b"));
    QCOMPARE(rows.valueAt(0).toObject().value("praiseNum").toString(), QStringLiteral("5"));
    // Entries that are not objects stay as they were and read as detached empty records.
    QCOMPARE(folded.at(2).toString(), QStringLiteral("text"));
    QCOMPARE(rows.textAt(3), QStringLiteral("7"));
    QVERIFY(rows.at(2).isEmpty());
    // Indices -1 and 4 fall outside the four entries and read as empty records rather than
    // failing.
    QVERIFY(rows.at(-1).isEmpty());
    QVERIFY(rows.at(4).isEmpty());
    QVERIFY(!rows.valueAt(4).isObject());
}

void TestRecord::unknownFieldsSurviveRewrite()
{
    // The object holds a fraction, a mixed list, null, an empty object and nested lists, all of
    // which must come back equal.
    const QJsonObject original = parse(R"({"id":"u1","nickName":"小明","level":3.5,"flags":[1,"x",null],
        "extra":{"nested":{"deep":true},"list":[{"k":"v"}]},"empty":{},"nothing":null})");
    Record record(original);
    // Reach into parts of the data without changing them: the folded form must still be identical.
    record.record("extra").record("nested");
    record.record("extra").list("list").at(0);
    record.list("flags").at(1);
    // Reading alone must leave no trace, such as an empty object inserted for a visited field.
    QCOMPARE(record.toJson(), original);

    record.set("nickName", "小红");
    record.record("extra").set("added", 1);
    QJsonObject expected = original;
    expected.insert("nickName", "小红");
    QJsonObject extra = expected.value("extra").toObject();
    extra.insert("added", 1);
    expected.insert("extra", extra);
    QCOMPARE(record.toJson(), expected);
    // A round trip through text keeps the same object.
    QCOMPARE(Record::fromJsonText(record.toJsonText())->toJson(), expected);
}

void TestRecord::typedReaders_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("integer");
    QTest::addColumn<double>("number");

    // Text reads as a number from its leading blanks, sign and digits and ignores the rest: "
    // 12abc" gives 12, while a sign with no digits gives 0.
    QTest::newRow("text digits then letters") << QJsonValue(" 12abc") << " 12abc" << 12 << 12.0;
    QTest::newRow("negative text") << QJsonValue("-3") << "-3" << -3 << -3.0;
    QTest::newRow("plus sign text") << QJsonValue("+8") << "+8" << 8 << 8.0;
    QTest::newRow("letters") << QJsonValue("abc") << "abc" << 0 << 0.0;
    QTest::newRow("empty text") << QJsonValue("") << "" << 0 << 0.0;
    QTest::newRow("blank text") << QJsonValue("   ") << "   " << 0 << 0.0;
    QTest::newRow("fraction text") << QJsonValue(" 2.5 ") << " 2.5 " << 2 << 2.5;
    QTest::newRow("sign without digits") << QJsonValue("-x") << "-x" << 0 << 0.0;
    // Values beyond int clamp: 99999999999 gives the largest int while number keeps the full
    // value.
    QTest::newRow("text beyond int") << QJsonValue("99999999999") << "99999999999"
                                     << std::numeric_limits<int>::max() << 99999999999.0;
    QTest::newRow("whole double") << QJsonValue(1.0) << "1" << 1 << 1.0;
    // integer truncates toward zero: 2.5 gives 2 and -2.5 gives -2.
    QTest::newRow("fraction double") << QJsonValue(2.5) << "2.5" << 2 << 2.5;
    QTest::newRow("negative fraction") << QJsonValue(-2.5) << "-2.5" << -2 << -2.5;
    QTest::newRow("zero") << QJsonValue(0) << "0" << 0 << 0.0;
    // A whole double prints as its digits without an exponent, and integer clamps to the largest
    // int.
    QTest::newRow("large id") << QJsonValue(20240901123.0) << "20240901123"
                              << std::numeric_limits<int>::max() << 20240901123.0;
    QTest::newRow("below int") << QJsonValue(-3e10) << "-30000000000"
                               << std::numeric_limits<int>::min() << -3e10;
    // Booleans read as 1 and 0 in every reader.
    QTest::newRow("true") << QJsonValue(true) << "1" << 1 << 1.0;
    QTest::newRow("false") << QJsonValue(false) << "0" << 0 << 0.0;
    // Null, objects, lists and a missing field all read as empty text and zero.
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "" << 0 << 0.0;
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << "" << 0 << 0.0;
    QTest::newRow("list") << QJsonValue(QJsonArray{1, 2}) << "" << 0 << 0.0;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "" << 0 << 0.0;
}

void TestRecord::typedReaders()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QFETCH(int, integer);
    QFETCH(double, number);

    Record record;
    // An undefined value stands for a field never set, so the missing row reads an absent key.
    if (!value.isUndefined())
        record.setValue("field", value);
    QCOMPARE(record.text("field"), text);
    QCOMPARE(record.integer("field"), integer);
    QCOMPARE(record.number("field"), number);
    // Asking for a nested record or list of a scalar field gives a detached empty one.
    QVERIFY(value.isObject() || record.record("field").isEmpty());
    QVERIFY(value.isArray() || record.list("field").isEmpty());
    // The same readers serve list entries.
    RecordList list;
    // Appending the raw value to a list checks textAt against the same expected text.
    list.append(value);
    QCOMPARE(list.textAt(0), text);
}

void TestRecord::flag_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("expected");

    // yes and no in either case read as their meaning, as do the texts true and false.
    QTest::newRow("YES") << QJsonValue("YES") << true;
    QTest::newRow("yes lower") << QJsonValue("yes") << true;
    QTest::newRow("no") << QJsonValue("no") << false;
    QTest::newRow("NO") << QJsonValue("NO") << false;
    QTest::newRow("true text") << QJsonValue("true") << true;
    QTest::newRow("false text") << QJsonValue("false") << false;
    // Other texts read as a number: nonzero is true, so "007", "  1" and "-1" are true and "000"
    // and "-0" false.
    QTest::newRow("0 text") << QJsonValue("0") << false;
    QTest::newRow("007 text") << QJsonValue("007") << true;
    QTest::newRow("000 text") << QJsonValue("000") << false;
    QTest::newRow("blank then 1") << QJsonValue("  1") << true;
    QTest::newRow("-1 text") << QJsonValue("-1") << true;
    QTest::newRow("-0 text") << QJsonValue("-0") << false;
    QTest::newRow("empty text") << QJsonValue("") << false;
    QTest::newRow("number 0") << QJsonValue(0) << false;
    QTest::newRow("number 1") << QJsonValue(1) << true;
    // 0.5 is true although integer reads it as 0: flag tests the number itself, not its
    // truncation.
    QTest::newRow("number 0.5") << QJsonValue(0.5) << true;
    QTest::newRow("bool true") << QJsonValue(true) << true;
    QTest::newRow("bool false") << QJsonValue(false) << false;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", true}}) << false;
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
}

void TestRecord::flag()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, expected);

    Record record;
    if (!value.isUndefined())
        record.setValue("friendAuth", value);
    QCOMPARE(record.flag("friendAuth"), expected);
}

void TestRecord::listEditsKeepEntryIdentity()
{
    // Trace: rows are a, b, c; inserting at 0 gives new, a, b, c, with b now at 2.
    Record reply(parse(R"({"rows":[{"n":"a"},{"n":"b"},{"n":"c"}]})"));
    RecordList rows = reply.list("rows");
    Record b = rows.at(1);

    Record inserted;
    inserted.set("n", "new");
    rows.insert(0, inserted);
    QCOMPARE(rows.size(), 4);
    QVERIFY(rows.at(0).sameAs(inserted));
    QVERIFY(rows.at(2).sameAs(b));
    QCOMPARE(rows.at(3).text("n"), QStringLiteral("c"));

    rows.removeAt(1); // "a"
    QVERIFY(rows.at(1).sameAs(b));
    rows.removeAt(7); // out of range: ignored
    QCOMPARE(rows.size(), 3);

    Record appended;
    // Two appends and an insert far past the end, which lands at the end, make six entries; the
    // sets made after storing show in the folded list, so it holds the records themselves.
    rows.append(appended);
    rows.append(QJsonValue(QJsonObject{{"n", "plain"}}));
    rows.insert(99, Record(QJsonObject{{"n", "clamped"}}));
    appended.set("n", "late");
    b.set("n", "B");
    inserted.set("n", "NEW");
    QCOMPARE(reply.toJson().value("rows").toArray(),
             QJsonArray({QJsonObject{{"n", "NEW"}}, QJsonObject{{"n", "B"}}, QJsonObject{{"n", "c"}},
                         QJsonObject{{"n", "late"}}, QJsonObject{{"n", "plain"}},
                         QJsonObject{{"n", "clamped"}}}));

    // A list edited before any entry was reached keeps later entries aligned with their data.
    RecordList fresh(QJsonArray{QJsonObject{{"n", 1}}, QJsonObject{{"n", 2}}});
    // [1, 2] less its first entry is [2]; appending 3 puts a plain number at index 1.
    fresh.removeAt(0);
    fresh.append(QJsonValue(3));
    QCOMPARE(fresh.at(0).integer("n"), 2);
    QCOMPARE(fresh.textAt(1), QStringLiteral("3"));

    // Clearing empties the array in reply but keeps the rows key, which folds to an empty array.
    rows.clear();
    QVERIFY(reply.list("rows").isEmpty());
    QCOMPARE(reply.toJson().value("rows").toArray(), QJsonArray());
}

void TestRecord::setRecordAndListThenSerialise()
{
    Record school;
    school.set("schoolName", "示例大学");
    RecordList pics;
    Record pic;
    pics.append(pic);

    Record note;
    // Storing a record or a list puts that same object in the field, as sameAs confirms.
    note.set("school", school);
    note.set("pics", pics);
    QVERIFY(note.contains("school"));
    QVERIFY(note.keys().contains("pics"));
    QVERIFY(note.record("school").sameAs(school));
    QVERIFY(note.list("pics").sameAs(pics));

    // Changes made through the originals after they were stored still show.
    school.set("schoolId", 7);
    pic.set("url", "p.png");
    pics.append(QJsonValue("tail"));
    // A new field, an entry's url and an appended text, all changed after storing, appear in the
    // folded form.
    QCOMPARE(note.toJson(), parse(R"({"school":{"schoolName":"示例大学","schoolId":7},
                                      "pics":[{"url":"p.png"},"tail"]})"));
    QCOMPARE(Record::fromJsonText(note.toJsonText())->toJson(), note.toJson());

    // Overwriting a stored record with a scalar, or removing it, cuts the link.
    note.set("school", "none");
    school.set("schoolName", "changed");
    // school is now plain text, and the later change to the old record does not reach note.
    QCOMPARE(note.text("school"), QStringLiteral("none"));
    note.remove("pics");
    QVERIFY(!note.contains("pics"));
    QCOMPARE(note.toJson(), parse(R"({"school":"none"})"));
}

void TestRecord::fromJsonText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isObject");
    QTest::addColumn<QString>("a");

    // Only an object at the top level gives a record; any other JSON value, empty text, and broken
    // or trailing text give none.
    QTest::newRow("object") << QByteArray(R"({"STATUS":"0"})") << true << QString();
    QTest::newRow("empty object") << QByteArray("{}") << true << QString();
    QTest::newRow("list") << QByteArray("[{\"a\":1}]") << false << QString();
    QTest::newRow("number") << QByteArray("42") << false << QString();
    QTest::newRow("string") << QByteArray("\"text\"") << false << QString();
    QTest::newRow("null") << QByteArray("null") << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
    QTest::newRow("truncated") << QByteArray("{\"a\":") << false << QString();
    QTest::newRow("trailing garbage") << QByteArray("{} x") << false << QString();
    QTest::newRow("html") << QByteArray("<html></html>") << false << QString();
    // Invalid UTF-8 is read as U+FFFD, one for each byte that is not part of a character, and the
    // rest of the text kept.
    QTest::newRow("a bad byte") << QByteArray("{\"a\":\"x\xC3(y\",\"b\":\"\xFF\"}") << true
                                << QStringLiteral("x\uFFFD(y");
    QTest::newRow("a cut character") << QByteArray("{\"a\":\"\xE5\xAD\"}") << true << QStringLiteral("\uFFFD\uFFFD");
    QTest::newRow("a bad byte and broken JSON") << QByteArray("{\"a\":\"\xFF\"") << false << QString();
}

void TestRecord::fromJsonText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, isObject);
    QFETCH(QString, a);

    // Invalid UTF-8 is expected to log a warning containing "invalid UTF-8", which QTest must be
    // told to ignore.
    if (!QByteArrayView(text).isValidUtf8())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("invalid UTF-8")));
    const std::optional<Record> record = Record::fromJsonText(text);
    QCOMPARE(record.has_value(), isObject);
    if (!record)
        return;
    // Rows without a field a expect an empty text for it.
    QCOMPARE(record->text("a"), a);
    // Valid text must equal QJsonDocument's own reading; the rows with bad bytes are checked by
    // their expected a instead.
    if (QByteArrayView(text).isValidUtf8())
        QCOMPARE(record->toJson(), QJsonDocument::fromJson(text).object());
}

void TestRecord::storeRowReadsAsItsObject_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("a text") << QStringLiteral("newMessage");
    QTest::newRow("a number's text") << QStringLiteral("msgType");
    QTest::newRow("an empty text") << QStringLiteral("unReadCount");
    QTest::newRow("a null text") << QStringLiteral("groupId");
    QTest::newRow("blanks and a sign before digits") << QStringLiteral("sendDate");
    // A key the row lacks must read as missing in both forms.
    QTest::newRow("a key the row lacks") << QStringLiteral("friendId");
}

// Every reader gives what it gives for the object of the same texts, whether the row is still its
// texts or has been made into its object by an earlier read.
void TestRecord::storeRowReadsAsItsObject()
{
    QFETCH(QString, key);
    const Record object(storeRowObject());
    const QByteArray latin1Key = key.toLatin1();
    const Record row = storeRow();
    // Compares text, its null-ness, the Latin-1 key overload, integer and contains between row and
    // object, so the same checks can run before and after the other reads.
    const auto fieldsMatch = [&] {
        return row.text(key) == object.text(key) && row.text(key).isNull() == object.text(key).isNull()
                && row.text(QLatin1StringView(latin1Key)) == object.text(QLatin1StringView(latin1Key))
                && row.integer(key) == object.integer(key) && row.contains(key) == object.contains(key);
    };
    QVERIFY(fieldsMatch());
    QCOMPARE(row.flag(key), object.flag(key));
    QCOMPARE(row.number(key), object.number(key));
    QCOMPARE(row.value(key), object.value(key));
    QCOMPARE(row.keys(), object.keys());
    QCOMPARE(row.toJson(), object.toJson());
    // The second check runs after value, keys and toJson have been read from the row.
    QVERIFY(fieldsMatch());
}

void TestRecord::storeRowChangeShowsInEveryHolder()
{
    // A copy of the row and an entry appended to a list are both the same object as the row.
    Record row = storeRow();
    const Record holder = row;
    RecordList list;
    list.append(row);
    // Setting a number on a row built from texts shows through the copy, while untouched texts
    // keep their values.
    row.set("unReadCount", 3);
    QCOMPARE(holder.integer("unReadCount"), 3);
    QCOMPARE(holder.text("newMessage"), QStringLiteral("下课见"));
    QJsonObject expected = storeRowObject();
    expected.insert("unReadCount", 3);
    // The list's folded entry equals the row's object with unReadCount as the number 3, not a
    // text.
    QCOMPARE(list.toJson().first().toObject(), expected);
}

QTEST_GUILESS_MAIN(TestRecord)
#include "tst_record.moc"
