/*
 * Drives the snapshot-note screen through the scene factory against the fake service of a
 * PublishBench, and checks what the screen sends and shows. Each test opens a board with an image
 * through open(), which pushes it on the bench's root stack. init resets the shared ClassMode and
 * gives the note path an empty success envelope. cleanup clears the bench. RunningClass, installed
 * as the ClassroomSocket provider in initTestCase, supplies the course and schedule ids that the
 * note form must carry. When there is a picture, it goes to the upload path first, and the id in
 * that reply becomes the note's picIds.
 */
#include "app/AppScenes.h"
#include "core/ClassMode.h"
#include "core/ClassroomSocket.h"
#include "core/SceneNames.h"
#include "platform/SceneFactory.h"
#include "support/TestHome.h"
#include "support/UserPause.h"
#include "views/social/AddClipNoteBoard.h"
#include "views/social/PublishBench.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using Fields = QList<QPair<QString, QString>>;

// The two bench paths whose replies the tests set and whose recorded requests they inspect.
const QString kNote = PublishBench::path(NotePublisher::kNotePath);
const QString kUpload = PublishBench::uploadPath();

// The running class as the socket client holds it; nothing is connected.
class RunningClass : public ClassroomSocket
{
public:
    // setDictSocket keeps the record and dictSocket hands it back, so the course fields set in
    // initTestCase reach the board. connect is empty, so no connection is opened.
    void setDictSocket(const Record &socketInfo) override { m_info = socketInfo; }
    Record dictSocket() const override { return m_info; }
    void connect() override {}

private:
    Record m_info;
};

// A solid-colour image of the given size; only its dimensions matter to the upload checks.
QImage snapshot(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(230, 240, 250));
    return image;
}

// A success envelope for the upload path. Its id is what the note's picIds must then carry:
// uploaded("31") leads to picIds "31".
FakeReply uploaded(const QString &id)
{
    return FakeReply::envelope(QJsonObject{{"id", id}, {"url", "http://img.example/" + id + ".jpg"}});
}

} // namespace

// The snapshot note, made as the live class makes it, against the fake service.
class TestAddClipNoteBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_bench.isReady());
        AppScenes::registerAll();
        m_class.setDictSocket(Record(QJsonObject{{"courseId", "C-9"}, {"courseSchedId", "S-42"}, {"host", "127.0.0.1"}}));
        // The lambda captures this and always hands out m_class, so every board opened in this run
        // reads the same course record.
        ClassroomSocket::setProvider([this]() -> ClassroomSocket * { return &m_class; });
    }

    void init()
    {
        // Resetting the shared ClassMode keeps flags changed by one test, as
        // holdsTheClassWhileInFront does, from leaking into the next.
        ClassMode::shared() = ClassMode();
        m_bench.server.setReply(kNote, FakeReply::envelope(QJsonObject()));
    }

    void cleanup() { m_bench.clear(); }

    // Both rows expect the upload scaled to 960 wide with the aspect kept: 480x360 doubles to
    // 960x720, and 1920x1080 halves to 960x540.
    void snapshotGoesUp960Wide_data()
    {
        QTest::addColumn<QSize>("shot");
        QTest::addColumn<QSize>("sent");
        QTest::newRow("480 wide, enlarged") << QSize(480, 360) << QSize(960, 720);
        QTest::newRow("1920 wide, halved") << QSize(1920, 1080) << QSize(960, 540);
    }

    void snapshotGoesUp960Wide()
    {
        QFETCH(QSize, shot);
        QFETCH(QSize, sent);
        m_bench.server.setReply(kUpload, uploaded("31"));
        AddClipNoteBoard *board = open(snapshot(shot.width(), shot.height()));
        QVERIFY(!board->imgContent()->pixmap().isNull());
        // The check button's state is the student's own: flipping it changes nothing that is sent.
        board->btnCheck()->click();
        QVERIFY(!board->isCheck());
        board->myTextField()->setText(QStringLiteral(" 第三页的例题 "));
        QTest::mouseClick(board->doneButton(), Qt::LeftButton);
        // The publishing tip must be up as soon as the button is pressed, before the note request
        // is answered.
        QCOMPARE(PublishBench::tip(), AddClipNoteBoard::kPublishingTip);
        QTRY_COMPARE(m_bench.server.requestCount(kNote), 1);

        const RecordedRequest upload = m_bench.server.requests(kUpload).first();
        // bisType "4" marks the upload, and the uploaded bytes must decode as a JPEG of the
        // expected size.
        QCOMPARE(upload.field("bisType"), QStringLiteral("4"));
        QCOMPARE(PublishBench::picture(upload.files.value(0).bytes), qMakePair(QByteArray("jpeg"), sent));
        const RecordedRequest note = m_bench.server.requests(kNote).first();
        // The form is compared in exact order: id, the course and schedule ids from the socket
        // record, the text untrimmed with its spaces, then the uploaded picture's id.
        QCOMPARE(note.form, (Fields{{"id", "1024"}, {"courseId", "C-9"}, {"courseSchedId", "S-42"},
                                    {"content", " 第三页的例题 "}, {"picIds", "31"}}));
        QCOMPARE(note.header("sessionId"), QByteArray("SESSION-1"));
        QTRY_COMPARE(PublishBench::tip(), AddClipNoteBoard::kPublishedTip);
        // Once the published tip shows, the board is no longer on top of the stack, so a
        // successful publication leaves the screen.
        QVERIFY(m_bench.root->top() != board);
    }

    void blankTextAlerts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << QStringLiteral("   ");
        QTest::newRow("spaces and tabs") << QStringLiteral(" \t ");
    }

    void blankTextAlerts()
    {
        QFETCH(QString, text);
        AddClipNoteBoard *board = open(snapshot(480, 360));
        board->myTextField()->setText(text);
        QTest::mouseClick(board->doneButton(), Qt::LeftButton);
        QCOMPARE(PublishBench::alert(), AddClipNoteBoard::kEmptyAlert);
        // A blank press builds no PostImage. processEvents gives any queued request a chance to go
        // out before the count of zero is checked.
        QVERIFY(!board->postImage());
        QCoreApplication::processEvents();
        QCOMPARE(m_bench.server.requests().size(), 0);
    }

    // A declined retry says the service is busy and sends no note; the next try uploads again.
    void aRetryUploadsAgain()
    {
        // enqueueReply queues a failure for the first upload only; the second upload gets the
        // success that is queued later.
        m_bench.server.enqueueReply(kUpload, FakeReply::failure(1, "忙"));
        AddClipNoteBoard *board = open(snapshot(480, 360));
        board->myTextField()->setText(QStringLiteral("笔记"));
        QTest::mouseClick(board->doneButton(), Qt::LeftButton);
        QTRY_COMPARE(PublishBench::alert(), PostImage::kRetryMessage);
        // Kept in a QPointer so the retry can be shown to build a new PostImage rather than reuse
        // this one.
        const QPointer<PostImage> first = board->postImage();
        // answer(0) declines the retry, which must leave the busy tip, send no note and keep the
        // board in front.
        AlertPopup::current()->answer(0);
        QCOMPARE(PublishBench::tip(), AddClipNoteBoard::kBusyTip);
        QCOMPARE(m_bench.server.requestCount(kNote), 0);
        QCOMPARE(m_bench.root->top(), board);

        m_bench.server.enqueueReply(kUpload, uploaded("32"));
        TipsCenter::instance().dismissTips();
        // The alert came with the answer to the first press: the next waits for it to fade.
        pauseForInput(m_bench.window.get());
        QTest::mouseClick(board->doneButton(), Qt::LeftButton);
        QVERIFY(board->postImage() && board->postImage() != first);
        QTRY_COMPARE(m_bench.server.requestCount(kNote), 1);
        QCOMPARE(m_bench.server.requestCount(kUpload), 2);
        QCOMPARE(m_bench.server.requests(kNote).first().field("picIds"), QStringLiteral("32"));
    }

    void withoutASnapshotTheNoteGoesAlone()
    {
        // A null QImage means no picture, so nothing is uploaded and the note goes without a
        // picIds field.
        const QPointer<AddClipNoteBoard> board = open(QImage());
        board->myTextField()->setText(QStringLiteral("没有截图"));
        board->touchDoneBtn();
        // One publication at a time.
        board->touchDoneBtn();
        QTRY_COMPARE(PublishBench::tip(), AddClipNoteBoard::kPublishedTip);
        // Two presses in a row still produce a single note request.
        QCOMPARE(m_bench.server.requestCount(kNote), 1);
        QCOMPARE(m_bench.server.requestCount(kUpload), 0);
        QVERIFY(!m_bench.server.requests(kNote).first().fieldNames().contains("picIds"));
    }

    void holdsTheClassWhileInFront()
    {
        // Cleared first, so the check after opening shows that the board itself turns class mode
        // on.
        ClassMode::shared().isOnClassMode = false;
        AddClipNoteBoard *board = open(snapshot(480, 360));
        QVERIFY(ClassMode::shared().isScreenShots && ClassMode::shared().isOnClassMode);
        QVERIFY(!ClassMode::shared().isPush);
        QVERIFY(board->isCheck());
        // pop(false) takes the board off without animation. Leaving must clear isScreenShots and
        // set isPush again.
        m_bench.root->pop(false);
        QVERIFY(!ClassMode::shared().isScreenShots);
        QVERIFY(ClassMode::shared().isPush);
    }

    // Nothing covers the form here: a click into the field leaves it, and "发 布", under the pointer.
    void clickingIntoTheFieldMovesNothing()
    {
        AddClipNoteBoard *board = open(snapshot(480, 360));
        QWidget *window = m_bench.window.get();
        const QPoint field = board->myTextField()->mapTo(window, QPoint());
        const QPoint done = board->doneButton()->mapTo(window, QPoint());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          board->myTextField()->mapTo(window, board->myTextField()->rect().center()));
        QVERIFY(board->myTextField()->hasFocus());
        // Advancing the clock by 1000 lets any timed movement run before the positions are
        // compared with those taken before the click.
        Clock::advance(1000);
        QCOMPARE(board->myTextField()->mapTo(window, QPoint()), field);
        QCOMPARE(board->doneButton()->mapTo(window, QPoint()), done);
    }

private:
    AddClipNoteBoard *open(const QImage &image)
    {
        // The board is built by name with screenImage and an empty dictCourse. If the scene is not
        // an AddClipNoteBoard, the cast gives null, nothing is pushed, and null is returned.
        Screen *screen = SceneFactory::make<Screen>(SceneFactory::kMain, SceneNames::AddClipNoteBoard,
                                                    {{"screenImage", image}, {"dictCourse", QVariant::fromValue(Record())}});
        auto *board = qobject_cast<AddClipNoteBoard *>(screen);
        if (board)
            m_bench.push(board);
        return board;
    }

    TestHome m_home;
    PublishBench m_bench;
    RunningClass m_class;
};

QTEST_MAIN(TestAddClipNoteBoard)
#include "tst_addclipnoteboard.moc"
