/*
 * Checks the course-note row: the height that ClassNoteLayout computes and stores in each record,
 * how ClassNoteCell lays itself out inside that height, who may delete a note, and where taps go.
 * init builds a fresh PhotoHost with a ClassNoteCell made on it, and cleanup deletes the host.
 * Each test builds a record with note(), measures it, then calls setDictNote, setIsCourseNote and
 * load before inspecting the cell. PhotoHost records both the UI signals the row emits and its
 * showFullImage calls, so a test can tell which screen received an action.
 */
#include "core/CourseRecords.h"
#include "core/FaceText.h"
#include "core/Session.h"
#include "platform/RemoteImageView.h"
#include "platform/TextLabel.h"
#include "support/SignalRecorder.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/social/ClassNoteCell.h"
#include "views/social/ClassNoteLayout.h"
#include "views/social/VoiceView.h"
#include "widgets/BaseButton.h"
#include "widgets/FullImageHost.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Builds count picture records with URLs ending p0, p1 and so on, so a test can tell each shown
// picture's position from its URL.
QJsonArray pictures(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"url", QStringLiteral("http://127.0.0.1:9/p%1").arg(i)}});
    return list;
}

// By default the author is "30", the user signed in by initTestCase, so a note counts as the
// user's own unless another userId is given. commentNum is a number while praiseNum is text, so
// the row has to read both forms.
QJsonObject note(const QString &content, int pics, const QString &voice = {}, const QString &userId = "30")
{
    return {{"id", "7"}, {"userId", userId}, {"userNickName", "小林"}, {"courseName", "数据结构"},
            {"content", content}, {"voiceRecordUrl", voice}, {"voiceRecordTime", "12"},
            {"praiseNum", "4"}, {"commentNum", 3}, {"pics", pictures(pics)}, {"createDate", "20261213 09:00:00"}};
}

// The text's height measured apart from the row's code: the 13-point system font at 263 points.
double measured(const QString &text)
{
    // The width 263 is the one the content label is checked against with heightForWidth(263). A
    // height of half the int range leaves the wrapped text free to grow.
    const QFontMetricsF metrics(FaceText::systemFont(13));
    return metrics.boundingRect(QRectF(0, 0, 263, std::numeric_limits<int>::max() / 2), Qt::TextWordWrap, text).height();
}

// A screen that hosts rows and records the pictures it is asked to show.
class PhotoHost : public SignalRecorder, public FullImageHost
{
public:
    // Keeps the arguments for comparison; shownIndex stays -1 if this is never called.
    void showFullImage(const RecordList &pics, RemoteImageView *imgV, int index) override
    {
        shownPics = pics;
        shownView = imgV;
        shownIndex = index;
    }
    RecordList shownPics;
    RemoteImageView *shownView = nullptr;
    int shownIndex = -1;
};

} // namespace

// The course note row: its height rule, what it draws inside that height, and where its actions go.
class TestClassNoteCell : public QObject
{
    Q_OBJECT

    TestHome m_home;

private slots:
    void initTestCase() { Session::setUserInfo(Record(QJsonObject{{"id", "30"}, {"sessionId", "S-1"}})); }

    void init()
    {
        m_host = new PhotoHost;
        m_cell = new ClassNoteCell(m_host);
        m_host->resize(320, 800);
        m_host->show();
    }

    void cleanup() { delete m_host; }

    void heightRuleAndWhatIsDrawn_data()
    {
        // The fixed expected heights work out as follows. Voice adds 32 (94 to 126). The first row
        // of pictures adds 58 and each further row 55, so 4 pictures in two rows add 113 and 9 in
        // three rows add 168. With voice the text adds nothing, so voice, text and 4 pictures give
        // 126 + 113 = 239.
        const QString line = QStringLiteral("链表插入");
        const QString lines = QStringLiteral("顺序表按下标访问是O(1)，插入删除平均要移动一半的元素；链表正好相反。").repeated(3);
        const QString voice = QStringLiteral("http://127.0.0.1:9/v.amr");
        QTest::addColumn<QJsonObject>("note");
        QTest::addColumn<double>("height");
        // A line of text is 16 points in the original font (110); here it is what the font measures.
        QTest::newRow("nothing: 94") << note({}, 0) << 94.0;
        QTest::newRow("one line: 94 + line") << note(line, 0) << 94 + measured(line);
        QTest::newRow("three lines") << note(lines, 0) << 94 + measured(lines);
        QTest::newRow("voice: 126") << note({}, 0, voice) << 126.0;
        QTest::newRow("voice, 4 pictures, text ignored: 239") << note(lines, 4, voice) << 239.0;
        QTest::newRow("text, 1 picture") << note(line, 1) << 94 + measured(line) + 58;
        QTest::newRow("text, 4 pictures") << note(line, 4) << 94 + measured(line) + 113;
        QTest::newRow("voice, 9 pictures: 294") << note({}, 9, voice) << 294.0;
        QTest::newRow("voice, 12 pictures: nine shown, 294") << note({}, 12, voice) << 294.0;
    }

    void heightRuleAndWhatIsDrawn()
    {
        QFETCH(QJsonObject, note);
        QFETCH(double, height);
        const CourseNoteRecord record{Record(note)};
        RecordList reply;
        reply.append(record);
        // measureAll stores the computed height in the record as text. The check reads it back
        // through record itself, after it has been appended to reply.
        ClassNoteLayout::measureAll(reply);
        // Compared within 0.001 because the value comes back from text. On failure, the stored
        // text is printed.
        QVERIFY2(qAbs(record.number(QStringLiteral("height")) - height) < 0.001, qPrintable(record.height()));
        QVERIFY(record.height().contains(u'.')); // "%f" text

        m_cell->setDictNote(record);
        m_cell->setIsCourseNote(true);
        m_cell->load();
        // The widget's height is the stored height rounded up, so 94 plus a fractional line height
        // becomes the next whole point.
        QCOMPARE(m_cell->height(), int(std::ceil(height)));
        const bool voice = !record.voiceRecordUrl().isEmpty();
        // The voice view and the text label are never both shown: a voice URL hides the text.
        QCOMPARE(m_cell->voiceView()->isVisibleTo(m_cell), voice);
        QCOMPARE(m_cell->content()->isVisibleTo(m_cell), !voice);
        if (!voice && !record.content().isEmpty())
            QCOMPARE(m_cell->content()->heightForWidth(263), m_cell->content()->height());
        int pictures = 0;
        for (RemoteImageView *photo : m_cell->photos()) {
            if (!photo->isVisibleTo(m_cell))
                continue;
            QCOMPARE(photo->size(), QSize(50, 50));
            // Each shown photo is 50x50 and requests its picture with the _z100x100 suffix, in
            // list order.
            QVERIFY(photo->imageUrl().toString().endsWith(QStringLiteral("p%1_z100x100").arg(pictures)));
            ++pictures;
        }
        // At most nine pictures are shown, so the 12-picture note shows nine.
        QCOMPARE(pictures, std::min<int>(record.pics().size(), 9));
        // Everything drawn lies on the note's card, which ends 10 points above the row's end.
        const int cardBottom = m_cell->background()->geometry().bottom();
        QCOMPARE(cardBottom + 1, m_cell->height() - 10);
        for (QWidget *child : m_cell->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // The timeline runs the row's whole height; the voice view is wider than the card by design.
            const bool timeline = child->height() == m_cell->height();
            if (child->isVisibleTo(m_cell) && child != m_cell->background() && !timeline && child->width() < 300)
                QVERIFY2(child->geometry().bottom() <= cardBottom, child->metaObject()->className());
        }
        // The comment button reads a numeric commentNum and the praise button a textual praiseNum.
        QCOMPARE(m_cell->comment()->title(), QStringLiteral("评论3"));
        QCOMPARE(m_cell->praise()->title(), QStringLiteral("4"));
    }

    // The author may delete their note, from the course list and from the home page alike; the row's
    // actions go to the screen it sits in, named by that screen's class.
    void deleteOnOwnNotesOnly_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("courseNote");
        QTest::addColumn<bool>("own");
        QTest::newRow("own, course list") << "30" << true << true;
        // "030" counts as the user "30", so author ids are compared as numbers; an empty userId is
        // never the user's own.
        QTest::newRow("own as 030, home page") << "030" << false << true;
        QTest::newRow("another's, course list") << "31" << true << false;
        QTest::newRow("another's, home page") << "31" << false << false;
        QTest::newRow("no author") << "" << true << false;
    }

    void deleteOnOwnNotesOnly()
    {
        QFETCH(QString, userId);
        QFETCH(bool, courseNote);
        QFETCH(bool, own);
        const CourseNoteRecord record{Record(note(QStringLiteral("笔记"), 0, {}, userId))};
        ClassNoteLayout::measure(record);
        m_cell->setDictNote(record);
        m_cell->setIsCourseNote(courseNote);
        m_cell->load();
        QCOMPARE(m_cell->del()->isVisibleTo(m_cell), own);
        QCOMPARE(m_cell->delIcon()->isVisibleTo(m_cell), own);

        // Recorded names are qualified by the class name of the hosting screen, which
        // setIsCourseNote selects.
        const QString screen = courseNote ? QStringLiteral("CourseNoteBoard") : QStringLiteral("StudentHomePageBoard");
        QStringList expected;
        if (own) {
            QTest::mouseClick(m_cell->delIcon(), Qt::LeftButton);
            aimAnew();
            QTest::mouseClick(m_cell->del(), Qt::LeftButton);
            // Both the delete icon and the delete label emit DEL_NOTE, and both heart and praise
            // emit LIKE_NOTE, which is why each name is expected twice.
            expected << "DEL_NOTE" << "DEL_NOTE";
        }
        aimAnew();
        QTest::mouseClick(m_cell->heart(), Qt::LeftButton);
        aimAnew();
        QTest::mouseClick(m_cell->praise(), Qt::LeftButton);
        aimAnew();
        QTest::mouseClick(m_cell->comment(), Qt::LeftButton);
        expected << "LIKE_NOTE" << "LIKE_NOTE" << "COMMENT";
        for (QString &name : expected)
            name = UiSignal::fullName(screen, name);
        QCOMPARE(m_host->names, expected);
        // Every recorded signal carries the row's own record.
        for (const QVariant &object : m_host->objects)
            QVERIFY(object.value<Record>().sameAs(record));
    }

    void aTappedPictureOpensOnTheHostingScreen_data()
    {
        QTest::addColumn<bool>("courseNote");
        QTest::newRow("course list") << true;
        QTest::newRow("home page") << false;
    }

    void aTappedPictureOpensOnTheHostingScreen()
    {
        QFETCH(bool, courseNote);
        PhotoHost other;
        const CourseNoteRecord record{Record(note(QStringLiteral("板书"), 5))};
        ClassNoteLayout::measure(record);
        m_cell->setDictNote(record);
        m_cell->setIsCourseNote(courseNote);
        // The two host setters get opposite hosts, so the row must show pictures on the
        // course-note board when in the course list, and on the board otherwise, while the other
        // host records nothing.
        m_cell->setCourseNoteBoard(courseNote ? m_host : &other);
        m_cell->setBoard(courseNote ? &other : m_host);
        m_cell->load();

        // The fourth photo's tap button names the picture by its 1-based position. showFullImage
        // gets the 0-based index 3, that photo's view, and all five pictures.
        RemoteImageView *fourth = m_cell->photos().at(3);
        auto *tap = fourth->findChild<BaseButton *>();
        QVERIFY(tap);
        QCOMPARE(tap->accessibleName(), QStringLiteral("查看图片4"));
        QTest::mouseClick(tap, Qt::LeftButton);
        QCOMPARE(m_host->shownIndex, 3);
        QCOMPARE(m_host->shownView, fourth);
        QCOMPARE(m_host->shownPics.size(), 5);
        QCOMPARE(m_host->shownPics.at(3).text(QStringLiteral("url")), QStringLiteral("http://127.0.0.1:9/p3"));
        QCOMPARE(other.shownIndex, -1);
    }

private:
    PhotoHost *m_host = nullptr;
    ClassNoteCell *m_cell = nullptr;
};

QTEST_MAIN(TestClassNoteCell)
#include "tst_classnotecell.moc"
