/*
 * Tests the lecture note row (ClassDetailCell) and the NoteRowLayout height rule together. Each
 * test builds note records from JSON with the helpers below, loads them into the cell, and checks
 * which child views show, where they sit, what they draw and what they emit. initTestCase sets the
 * shared face table and the session user once. init then gives every slot a fresh cell inside a
 * SignalRecorder screen, which cleanup deletes. The layout tests measure a record before calling
 * setDictNote and load, so the cell finds the commentHeight and height values the rule wrote.
 */
#include "core/CourseRecords.h"
#include "core/FaceTable.h"
#include "core/Session.h"
#include "platform/RemoteImageView.h"
#include "platform/TextLabel.h"
#include "support/SignalRecorder.h"
#include "support/TestHome.h"
#include "views/classroom/ClassDetailCell.h"
#include "views/classroom/NoteRowLayout.h"
#include "views/social/VoiceView.h"
#include "widgets/BaseButton.h"
#include "widgets/MojiFaceView.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// Builds count picture objects whose urls end p0 up to p(count-1), so each picture is distinct; a
// count of 0 gives an empty array.
QJsonArray pictures(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"url", QStringLiteral("http://127.0.0.1:9/p%1").arg(i)}});
    return list;
}

// Alternates content: odd indexes hold the face code "[smile]" between two characters and even
// ones hold plain text. For example, a count of 3 gives plain, face, plain.
QJsonArray comments(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"commentUserName", QStringLiteral("同学%1").arg(i)},
                                {"content", i % 2 ? QStringLiteral("好[smile]好") : QStringLiteral("记下了")}});
    return list;
}

// commentNum is a QJsonValue so rows can pass it as a number or as a string. The comments array
// length is set on its own, so the two can disagree.
QJsonObject note(const QString &content, int pics, const QJsonValue &commentNum, int commentCount,
                 const QString &voice = {})
{
    return {{"id", "7"}, {"userId", "30"}, {"userNickName", "小林"}, {"content", content},
            {"voiceRecordUrl", voice}, {"voiceRecordTime", "12"}, {"praiseNum", "0"},
            {"commentNum", commentNum}, {"pics", pictures(pics)}, {"comments", comments(commentCount)}};
}

// Counts a view as shown when it is visible relative to its own parent, whether or not the top
// window is visible. The auto parameter lets this take both the photo list and the comment line
// list.
QList<QWidget *> shown(const auto &views)
{
    QList<QWidget *> out;
    for (QWidget *view : views)
        if (view->isVisibleTo(view->parentWidget()))
            out.append(view);
    return out;
}

} // namespace

// The lecture note row and the height rule that sizes it.
class TestClassDetailCell : public QObject
{
    Q_OBJECT

private slots:
    // The session user id "30" is what own-note checks compare against, and the face table makes
    // "[smile]" a face code in comment text.
    void initTestCase()
    {
        FaceTable::setShared(FaceTable::parse(QStringLiteral("s.png,[smile]")));
        Session::setUserInfo(Record(QJsonObject{{"id", "30"}, {"sessionId", "S-1"}}));
    }

    void init()
    {
        m_screen = new SignalRecorder;
        // The cell is a child of the screen, so deleting the screen in cleanup also deletes the
        // cell; the screen records the signals the cell sends up as names and objects.
        m_cell = new ClassDetailCell(m_screen);
        // The 320 width is the screen edge that praiseCountsShowWhole measures against.
        m_screen->resize(320, 1200);
        m_screen->show();
    }

    void cleanup() { delete m_screen; }

    void heightIsWhatTheRowDraws_data()
    {
        const QString text = QStringLiteral("这一讲的要点：极限的定义与夹逼定理，课后把例题再做一遍。").repeated(3);
        // pictureRows is the expected number of picture rows of three, capped at 3: 4 pictures
        // give 2 rows, while 9 and 12 both give 3.
        QTest::addColumn<QJsonObject>("note");
        QTest::addColumn<int>("pictureRows");
        // lines is how many comments get a commentHeight and are drawn: the smallest of
        // commentNum, the comments sent, and 5. For example, commentNum "9" with 2 sent gives 2.
        QTest::addColumn<int>("lines");
        // all is true exactly when commentNum is above 5 (6, 9, 20 here), which adds the
        // all-comments button's 40 to the height.
        QTest::addColumn<bool>("all");
        // The comment button's title gets the count appended only when commentNum is nonzero.
        QTest::addColumn<QString>("commentTitle");
        QTest::newRow("voice with text") << note(text, 0, 0, 0, "http://127.0.0.1:9/v.amr") << 0 << 0 << false << "评论";
        QTest::newRow("text only") << note(text, 0, 0, 0) << 0 << 0 << false << "评论";
        QTest::newRow("1 picture") << note(text, 1, 0, 0) << 1 << 0 << false << "评论";
        QTest::newRow("3 pictures") << note(text, 3, 0, 0) << 1 << 0 << false << "评论";
        QTest::newRow("4 pictures") << note(text, 4, 0, 0) << 2 << 0 << false << "评论";
        QTest::newRow("9 pictures") << note(text, 9, 0, 0) << 3 << 0 << false << "评论";
        QTest::newRow("12 pictures") << note(text, 12, 0, 0) << 3 << 0 << false << "评论";
        QTest::newRow("commentNum 0, comments sent") << note(text, 0, 0, 3) << 0 << 0 << false << "评论";
        QTest::newRow("commentNum 3") << note(text, 2, 3, 3) << 1 << 3 << false << "评论3";
        QTest::newRow("commentNum 6 as number") << note(text, 0, 6, 6) << 0 << 5 << true << "评论6";
        QTest::newRow("comments longer than commentNum") << note(text, 4, "2", 8) << 2 << 2 << false << "评论2";
        QTest::newRow("twenty comments") << note(text, 6, "20", 20) << 2 << 5 << true << "评论20";
        QTest::newRow("comments shorter than commentNum")
            << note(text, 0, "9", 2) << 0 << 2 << true << "评论9";
        QTest::newRow("commentNum 4, none sent") << note(text, 1, "4", 0) << 1 << 0 << false << "评论4";
    }

    void heightIsWhatTheRowDraws()
    {
        QFETCH(QJsonObject, note);
        QFETCH(int, pictureRows);
        QFETCH(int, lines);
        QFETCH(bool, all);
        QFETCH(QString, commentTitle);
        const CourseNoteRecord record{Record(note)};
        const bool voice = !record.voiceRecordUrl().isEmpty();

        RecordList reply;
        reply.append(record);
        NoteRowLayout::measureAll(reply);
        const double height = record.number(QStringLiteral("height"));
        // The height is stored as "%f" text, so it always carries a decimal point; number() reads
        // it back as a double.
        QVERIFY(record.height().contains(u'.')); // "%f" text

        double commentsHeight = 0;
        for (int j = 0; j < record.comments().size(); ++j) {
            const CommentRecord comment = record.comments().at(j);
            // Only the first lines comments carry a commentHeight; later ones lack it and add
            // nothing to the sum.
            QCOMPARE(comment.contains(QStringLiteral("commentHeight")), j < lines);
            commentsHeight += comment.number(QStringLiteral("commentHeight"));
        }
        // The conditional binds as voice ? 72 : (35 + text height), so voice rows get a fixed body
        // with no text measure.
        const double body = voice ? 72 : 35 + NoteRowLayout::textHeight(record.content());
        // The body is followed by 10 of margin, 55 per picture row, the comment lines and 40 for
        // the all-comments button. For example, a text row with 1 picture row and no comments
        // expects 35 + text + 10 + 55.
        const double expected = body + 10 + 55 * pictureRows + commentsHeight + (all ? 40 : 0);
        QVERIFY2(qAbs(height - expected) < 0.001, qPrintable(QStringLiteral("%1 != %2").arg(height).arg(expected)));

        m_cell->setDictNote(record);
        m_cell->load();
        // The voice view and the text content are shown one instead of the other.
        QCOMPARE(m_cell->voiceView()->isVisibleTo(m_cell), voice);
        QCOMPARE(m_cell->content()->isVisibleTo(m_cell), !voice);
        // The text shows whole, in the lines the rule measured.
        if (!voice)
            QCOMPARE(m_cell->content()->heightForWidth(240), m_cell->content()->height());
        // At most nine pictures are drawn, so the 12-picture row shows nine.
        QCOMPARE(shown(m_cell->photos()).size(), std::min(record.pics().size(), 9));
        const QList<QWidget *> drawn = shown(m_cell->commentContent());
        QCOMPARE(drawn.size(), lines);
        QCOMPARE(m_cell->allComment()->isVisibleTo(m_cell), all);
        QCOMPARE(m_cell->comment()->title(), commentTitle);

        // Every piece lies inside the height (a comment may reach a point under it, as the row's
        // spacing has it, and a point more for whole pixels), and nothing leaves blank room under the last piece.
        double bottom = 0;
        // Only direct children visible to the cell are scanned; 1 is added because QRect's
        // bottom() is the last pixel row inside the rectangle.
        for (QWidget *child : m_cell->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(m_cell))
                bottom = std::max<double>(bottom, child->geometry().bottom() + 1);
        // The allowance of 2 is the point of spacing plus the point of rounding named in the
        // comment above.
        QVERIFY2(bottom <= height + 2, qPrintable(QStringLiteral("%1 > %2").arg(bottom).arg(height)));
        // Blank room under the lowest piece may not exceed the 10 of margin the rule adds.
        QVERIFY2(height - bottom <= 10, qPrintable(QStringLiteral("%1 of %2 unused").arg(height - bottom).arg(height)));
        for (int j = 0; j < lines; ++j) {
            auto *line = static_cast<MojiFaceView *>(drawn.at(j));
            // Each comment line's pixel height is its measured commentHeight rounded up, for
            // example 37.2 gives 38.
            QCOMPARE(line->height(), int(std::ceil(CommentRecord(record.comments().at(j)).number(QStringLiteral("commentHeight")))));
            QCOMPARE(line->data().first(), line->commentName());
        }
        // The all-comments button sits 5 below the last drawn comment line, within one pixel.
        if (all && !drawn.isEmpty())
            QVERIFY(qAbs(m_cell->allComment()->y() - (drawn.last()->geometry().bottom() + 1 + 5)) <= 1);
    }

    void nameMarksTeachersAndOwnNotes_data()
    {
        // A teacher gets a suffix on the nickname and the teacher color. An own note takes the own
        // color even when the writer is a teacher, and only own notes show the delete button.
        // "030" still counts as own because ids compare as numbers.
        QTest::addColumn<int>("isTeacher");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("own");
        QTest::newRow("student") << 0 << "31" << "小林" << QColor(Qt::black) << false;
        QTest::newRow("teacher") << 1 << "31" << "小林老师" << ClassDetailCell::kTeacherColor << false;
        QTest::newRow("own") << 0 << "30" << "小林" << ClassDetailCell::kOwnColor << true;
        QTest::newRow("own, as teacher") << 1 << "030" << "小林老师" << ClassDetailCell::kOwnColor << true;
        QTest::newRow("no id") << 0 << "" << "小林" << QColor(Qt::black) << false;
        QTest::newRow("id not a number") << 0 << "30abc" << "小林" << QColor(Qt::black) << false;
    }

    void nameMarksTeachersAndOwnNotes()
    {
        QFETCH(int, isTeacher);
        QFETCH(QString, userId);
        QFETCH(QString, name);
        QFETCH(QColor, color);
        QFETCH(bool, own);
        Record record(note(QStringLiteral("好"), 0, 0, 0));
        record.set(QStringLiteral("isTeacher"), isTeacher);
        record.set(QStringLiteral("userId"), userId);
        m_cell->setDictNote(record);
        m_cell->load();
        QCOMPARE(m_cell->name()->text(), name);
        QCOMPARE(m_cell->name()->textColor(), color);
        QCOMPARE(m_cell->del()->isVisibleTo(m_cell), own);
        // The time label starts right of the name, whatever the name's length.
        QVERIFY(m_cell->time()->x() > m_cell->name()->geometry().right());
    }

    // Empty, zero, negative and non-numeric ids never match, not even themselves; positive ids
    // compare by value, so "12" equals "012".
    void strangersIdsNeverMatch()
    {
        QVERIFY(!Session::sameUser(QString(), QString()));
        QVERIFY(!Session::sameUser(QStringLiteral("0"), QStringLiteral("0")));
        QVERIFY(!Session::sameUser(QStringLiteral("-4"), QStringLiteral("-4")));
        QVERIFY(!Session::sameUser(QStringLiteral("u1"), QStringLiteral("u1")));
        QVERIFY(Session::sameUser(QStringLiteral("12"), QStringLiteral("012")));
    }

    // The praise count's frame runs past the screen's right edge (x 297, 35 wide, on a screen of
    // 320): its digits are drawn from its left, whole, on the screen.
    void praiseCountsShowWhole_data()
    {
        QTest::addColumn<QString>("praise");
        QTest::newRow("one digit") << "5";
        QTest::newRow("two digits") << "35";
        QTest::newRow("two wide digits") << "88";
    }

    void praiseCountsShowWhole()
    {
        QFETCH(QString, praise);
        Record record(note(QStringLiteral("好"), 0, 0, 0));
        record.set(QStringLiteral("praiseNum"), praise);
        NoteRowLayout::measure(record);
        m_cell->setDictNote(record);
        m_cell->load();
        BaseButton *count = m_cell->heartCount();
        // With the frame at x 297 on a 320-wide screen, only its first 23 columns are on screen,
        // which is screenEdge.
        QCOMPARE(count->geometry(), QRect(297, 0, 35, 40));
        const QImage drawn = count->grab().toImage();
        const int screenEdge = 320 - count->x();
        int inkLeft = drawn.width();
        int inkRight = -1;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                // A pixel counts as ink when it is mostly opaque and dark, which leaves out the
                // transparent or light background.
                if (c.alpha() > 128 && c.lightness() < 170) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        }
        QVERIFY2(inkRight >= 0, "no digits drawn");
        // Every ink column must lie left of the screen edge, and inkLeft of at most 3 means the
        // digits start at the frame's left.
        QVERIFY2(inkRight < screenEdge, qPrintable(QStringLiteral("digits reach x %1").arg(count->x() + inkRight)));
        QVERIFY(inkLeft <= 3);
    }

    // Clicking delete, comment, heart, heart count and all-comments in that order records five
    // signals. Heart and heart count both send LIKE, and each signal carries the same note.
    void actionsSendTheNote()
    {
        Record record(note(QStringLiteral("好"), 2, 7, 7));
        record.set(QStringLiteral("userId"), QStringLiteral("30"));
        record.set(QStringLiteral("praiseNum"), QStringLiteral("5"));
        NoteRowLayout::measure(record);
        m_cell->setDictNote(record);
        m_cell->load();
        QCOMPARE(m_cell->heartCount()->title(), QStringLiteral("5"));
        const QList<BaseButton *> buttons{m_cell->del(), m_cell->comment(), m_cell->heart(),
                                          m_cell->heartCount(), m_cell->allComment()};
        for (BaseButton *button : buttons)
            button->click();
        const QString board = QStringLiteral("signal.ClassDetailBoard.");
        QCOMPARE(m_screen->names, (QStringList{board + "DEL_ALERT", board + "COMMENT", board + "LIKE",
                                               board + "LIKE", board + "COMMENT_ALL"}));
        for (const QVariant &object : m_screen->objects)
            QVERIFY(object.value<Record>().sameAs(record));

        // A picture goes to the photo browser from the row itself, not up to the screen.
        QSignalSpy full(m_cell, &ClassDetailCell::fullImageRequested);
        // The picture's own button is clicked. fullImageRequested carries the image view as
        // argument 1 and its index as argument 2, and the screen gets nothing new, so the count
        // stays at 5.
        m_cell->photos().at(1)->findChild<BaseButton *>()->click();
        QCOMPARE(full.size(), 1);
        QCOMPARE(full.first().at(1).value<RemoteImageView *>(), m_cell->photos().at(1));
        QCOMPARE(full.first().at(2).toInt(), 1);
        QCOMPARE(m_screen->names.size(), 5);
    }

    // A busy own note (9 pictures, 8 comments, praise 3) is loaded, then a plain voice note from
    // another user with praiseNum "0". The second load must hide everything the first one showed.
    void reuseSetsEverythingAnew()
    {
        Record busy(note(QStringLiteral("好"), 9, 8, 8));
        busy.set(QStringLiteral("userId"), QStringLiteral("30"));
        busy.set(QStringLiteral("praiseNum"), QStringLiteral("3"));
        NoteRowLayout::measure(busy);
        m_cell->setDictNote(busy);
        m_cell->load();
        Record plain(note(QString(), 0, 0, 0, QStringLiteral("http://127.0.0.1:9/v.amr")));
        plain.set(QStringLiteral("userId"), QStringLiteral("31"));
        m_cell->setDictNote(plain);
        m_cell->load();
        QVERIFY(shown(m_cell->photos()).isEmpty());
        QVERIFY(shown(m_cell->commentContent()).isEmpty());
        QVERIFY(!m_cell->allComment()->isVisibleTo(m_cell));
        QVERIFY(!m_cell->del()->isVisibleTo(m_cell));
        QVERIFY(!m_cell->heartCount()->isVisibleTo(m_cell));
        // The voice record time "12" shows with an "s" suffix.
        QCOMPARE(m_cell->voiceView()->timeText(), QStringLiteral("12s"));
    }

private:
    TestHome m_home;
    // Set anew for each slot by init and deleted with the screen in cleanup.
    SignalRecorder *m_screen = nullptr;
    ClassDetailCell *m_cell = nullptr;
};

QTEST_MAIN(TestClassDetailCell)
#include "tst_classdetailcell.moc"
