/*
 * Drives PublishMediaBoard, a note screen with pictures and a hold-to-record voice mode, on a
 * PublishBench against a fake server. The microphone reads a WAV written in initTestCase, and init
 * passes its path through an environment variable. Press lengths are measured on the manual test
 * clock, which Clock::advance moves. Tests check which presses keep a recording, that pictures
 * upload in order before the note, the note's fields, voice file and part order, the picture cap,
 * deletion by position, and that double taps, failed starts, soundless recordings and declined
 * retries send nothing extra.
 */
#include "media/voice/VoiceConversion.h"
#include "platform/ChoiceSheet.h"
#include "platform/PhotoPicker.h"
#include "platform/Settings.h"
#include "platform/TextLabel.h"
#include "platform/VoiceRecorder.h"
#include "support/TestHome.h"
#include "support/TestVoice.h"
#include "support/UserPause.h"
#include "support/VoiceFiles.h"
#include "views/social/NotePictureStrip.h"
#include "views/social/PublishMediaBoard.h"
#include "views/social/PublishBench.h"
#include "views/social/RecordingAnimation.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using Fields = QList<QPair<QString, QString>>;

// Server paths that the fake server records requests under: one for the note, one for picture
// uploads.
const QString kNote = PublishBench::path(NotePublisher::kNotePath);
const QString kUpload = PublishBench::uploadPath();

Record lecture()
{
    // courseId C-7 and the record's id S-3 reach the note as courseId and courseSchedId.
    return Record(QJsonObject{{"courseId", "C-7"}, {"id", "S-3"}, {"courseName", "数据结构"}});
}

QImage photo(int width, int height, const QColor &color = QColor(40, 120, 200))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

FakeReply uploaded(const QString &id)
{
    // A success reply for one upload. Tests queue these with enqueueReply, one per request in
    // order, to fix which id each picture gets.
    return FakeReply::envelope(QJsonObject{{"id", id}, {"url", "http://img.example/" + id + ".jpg"}});
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates missing parent folders first. A failed open returns from writeFile only, but still
    // marks the test as failed.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The stack's slides run on real time while it lives: a tap during a slide is what a test watches.
class RealClock
{
public:
    // Saves the manual clock's current time before switching to real time; the destructor goes
    // back to the manual clock at that saved time.
    RealClock() : m_manualNow(Clock::now()) { Clock::useRealClock(); }
    ~RealClock() { Clock::useManualClock(m_manualNow); }

private:
    QDateTime m_manualNow;
};

} // namespace

// The new-note screen against the fake service, recording from a mic file on the test clock.
class TestPublishMediaBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // m_dir holds the microphone file and any other files a test writes.
        QVERIFY(m_home.isValid() && m_dir.isValid());
        QVERIFY(m_bench.isReady());
        // Three seconds of speech-like sound, more than any press here lasts but the longest.
        writeFile(micPath(), VoiceFiles::wav(VoiceFiles::fmtChunk(16) + VoiceFiles::dataChunk(TestVoice::sine(440, 24000))));
    }

    void init()
    {
        // Every test records from the mic file unless it points the variable elsewhere, as
        // aRecorderThatCannotStartSendsNoOldRecording does. Removing the old recording makes each
        // file-existence check reflect only this test.
        qputenv("KELVARO_MIC_FILE", QFile::encodeName(micPath()));
        QFile::remove(VoiceRecorder::recordingPath());
        m_bench.server.setReply(kNote, FakeReply::envelope(QJsonObject()));
    }

    void cleanup()
    {
        PhotoPicker::clearScript();
        m_bench.clear();
        qunsetenv("KELVARO_MIC_FILE");
    }

    void pressLengths_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("shown");
        // Worked cases: a press under 500 ms is dropped; 500 ms keeps 0 s; 1500 ms gives 1 s
        // because exactly half rounds down; 1501 ms gives 2 s; 59600 ms gives 60 s, shown as
        // 1'0''.
        QTest::newRow("499 ms: too short, nothing kept") << 499 << false << 0 << QString();
        QTest::newRow("500 ms: a recording of 0 s") << 500 << true << 0 << QStringLiteral("0''");
        QTest::newRow("1,500 ms: half a second is not rounded up") << 1500 << true << 1 << QStringLiteral("1''");
        QTest::newRow("1,501 ms: past half a second is") << 1501 << true << 2 << QStringLiteral("2''");
        QTest::newRow("59,600 ms: a minute") << 59600 << true << 60 << QStringLiteral("1'0''");
    }

    void pressLengths()
    {
        QFETCH(int, ms);
        QFETCH(bool, kept);
        QFETCH(int, seconds);
        QFETCH(QString, shown);
        PublishMediaBoard *board = open();
        toVoiceMode(board);
        // The press starts recording at once and shows the animation; the release hides the
        // animation whether or not anything is kept.
        QTest::mousePress(board->recordButton(), Qt::LeftButton);
        QCOMPARE(board->voiceState(), PublishMediaBoard::VoiceState::Recording);
        QVERIFY(board->recordingAnimation()->isVisible());
        // Only the test clock moves, so the press lasts exactly ms.
        Clock::advance(ms);
        QTest::mouseRelease(board->recordButton(), Qt::LeftButton);
        QVERIFY(!board->recordingAnimation()->isVisible());

        // A kept recording swaps the record and mode buttons for the voice bubble. A dropped one
        // leaves those buttons and no file.
        QCOMPARE(board->haseVoice(), kept);
        QCOMPARE(QFile::exists(VoiceRecorder::recordingPath()), kept);
        QCOMPARE(board->voiceBubble()->isVisibleTo(board), kept);
        QCOMPARE(board->recordButton()->isVisibleTo(board), !kept);
        QCOMPARE(board->modeButton()->isVisibleTo(board), !kept);
        if (kept) {
            QCOMPARE(board->recordSeconds(), seconds);
            QCOMPARE(board->voiceLengthLabel()->text(), shown);
        }
    }

    void releasedOutsideKeepsNothing()
    {
        PublishMediaBoard *board = open();
        toVoiceMode(board);
        QTest::mousePress(board->recordButton(), Qt::LeftButton);
        Clock::advance(2000);
        // The release lands at (-20,-20), outside the button. That discards even a 2 s recording
        // and deletes its file.
        QTest::mouseRelease(board->recordButton(), Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(board->voiceState(), PublishMediaBoard::VoiceState::None);
        QVERIFY(!QFile::exists(VoiceRecorder::recordingPath()));
    }

    // Text typed before the switch to voice goes with the recording, and the pictures first.
    void picturesThenTheNoteWithEveryField()
    {
        // Queued in order: the first picture gets id 11, the second 12.
        m_bench.server.enqueueReply(kUpload, uploaded("11"));
        m_bench.server.enqueueReply(kUpload, uploaded("12"));
        PublishMediaBoard *board = open();
        addPicture(board, photo(1280, 960, Qt::red));
        addPicture(board, photo(1280, 720, Qt::blue));
        board->textField()->setText(QStringLiteral("链表的插入"));
        toVoiceMode(board);
        record(board, 1500);

        QTest::mouseClick(PublishBench::button(board, "发 布"), Qt::LeftButton);
        QTRY_COMPARE(m_bench.server.requestCount(kNote), 1);

        const QList<RecordedRequest> uploads = m_bench.server.requests(kUpload);
        QCOMPARE(uploads.size(), 2);
        // 1280x960 and 1280x720 scaled to 640 wide with their ratios kept.
        const QSize sizes[] = {QSize(640, 480), QSize(640, 360)};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(uploads[i].field("bisType"), QStringLiteral("4"));
            QCOMPARE(PublishBench::picture(uploads[i].files.value(0).bytes), qMakePair(QByteArray("jpeg"), sizes[i]));
        }

        const RecordedRequest note = m_bench.server.requests(kNote).first();
        // The form is compared as ordered pairs. Here picIds has no trailing comma, and voiceTime
        // 1 comes from the 1500 ms press, by the rounding shown in pressLengths.
        QCOMPARE(note.form, (Fields{{"id", "1024"}, {"courseId", "C-7"}, {"courseSchedId", "S-3"},
                                    {"content", "链表的插入"}, {"voiceTime", "1"}, {"picIds", "11,12"}}));
        QCOMPARE(note.header("sessionId"), QByteArray("SESSION-1"));
        QCOMPARE(note.files.size(), 1);
        const UploadedFile &voice = note.files.first();
        QCOMPARE(voice.fieldName, QStringLiteral("file"));
        QCOMPARE(voice.fileName, QStringLiteral("recordTest.amr"));
        QCOMPARE(voice.contentType, QByteArray("audio/amr"));
        // 1.5 s of 8 kHz samples: 75 frames of 32 bytes after the magic.
        QVERIFY(voice.bytes.startsWith(TestVoice::amrMagic()));
        // AMR frames last 20 ms each, so 1500 ms gives 75 frames, plus the 6-byte magic.
        QCOMPARE(voice.bytes.size(), 6 + 75 * 32);
        // The service reads the file after the text and before its length.
        const QByteArray body = note.body;
        QVERIFY(body.indexOf("name=\"content\"") < body.indexOf("name=\"file\""));
        QVERIFY(body.indexOf("name=\"file\"") < body.indexOf("name=\"voiceTime\""));

        QTRY_COMPARE(PublishBench::tip(), PublishMediaBoard::kPublishedTip);
        // A successful note shows the published tip and pops the board.
        QVERIFY(m_bench.root->top() != board);
    }

    void picturesAreCappedAndDeletedByPosition()
    {
        PublishMediaBoard *board = open();
        addPicture(board, photo(1280, 960));
        addPicture(board, photo(600, 400));
        addPicture(board, photo(300, 300));
        // Only the 1280-wide picture is scaled, to 640x480; the smaller ones keep their sizes.
        QCOMPARE(sizes(board), (QList<QSize>{{640, 480}, {600, 400}, {300, 300}}));
        // The second picture's button; the third then moves into its place and answers to its tag.
        buttonTagged(board, 9528)->click();
        QCOMPARE(sizes(board), (QList<QSize>{{640, 480}, {300, 300}}));
        buttonTagged(board, 9528)->click();
        QCOMPARE(sizes(board), (QList<QSize>{{640, 480}}));
        // With one picture left, the strip's content width is 5 plus 65 plus 10.
        QCOMPARE(board->pictureStrip()->contentWidth(), 5 + 65 + 10);

        // 1 + 8 = 9 pictures, the cap. The next tap on add shows a tip and opens no sheet.
        for (int i = 0; i < 8; ++i)
            addPicture(board, photo(100, 100));
        QCOMPARE(board->arrayImages().size(), 9);
        PublishBench::button(board, "添加笔记图片")->click();
        QVERIFY(!ChoiceSheet::current());
        QCOMPARE(PublishBench::tip(), PublishMediaBoard::kTooManyPicturesTip);
    }

    void emptyNoteAlerts()
    {
        PublishMediaBoard *board = open();
        // Spaces and a tab only: an alert shows and no request of any kind is sent.
        board->textField()->setText(QStringLiteral(" \t "));
        QTest::mouseClick(PublishBench::button(board, "发 布"), Qt::LeftButton);
        QCOMPARE(PublishBench::alert(), PublishMediaBoard::kEmptyNoteAlert);
        QCOMPARE(m_bench.server.requests().size(), 0);
    }

    // An older recording is removed before the microphone is tried, so a failed start leaves nothing
    // that a later publication could send.
    void aRecorderThatCannotStartSendsNoOldRecording()
    {
        // A stale recording is on disk, and the mic variable names a file that does not exist, so
        // the recorder cannot start.
        writeFile(VoiceRecorder::recordingPath(), TestVoice::caf(TestVoice::sine(300, 8000)));
        qputenv("KELVARO_MIC_FILE", QFile::encodeName(m_dir.filePath("missing.wav")));
        PublishMediaBoard *board = open();
        board->textField()->setText(QStringLiteral("只有文字"));
        toVoiceMode(board);
        QTest::mousePress(board->recordButton(), Qt::LeftButton);
        QCOMPARE(PublishBench::alert(), PublishMediaBoard::kMicrophoneAlert);
        QVERIFY(!board->recordingAnimation()->isVisible());
        // Even after a 1.5 s hold, the release leaves no voice state, and the stale file has been
        // deleted.
        Clock::advance(1500);
        QTest::mouseRelease(board->recordButton(), Qt::LeftButton);
        QCOMPARE(board->voiceState(), PublishMediaBoard::VoiceState::None);
        QVERIFY(!QFile::exists(VoiceRecorder::recordingPath()));
        // Answering the alert and pausing lets the publish tap reach the button rather than the
        // fading alert.
        AlertPopup::current()->answer(0);
        pauseForInput(m_bench.window.get());

        QTest::mouseClick(PublishBench::button(board, "发 布"), Qt::LeftButton);
        QTRY_COMPARE(m_bench.server.requestCount(kNote), 1);
        const RecordedRequest note = m_bench.server.requests(kNote).first();
        // A text-only note: no file part and no voiceTime field.
        QVERIFY(note.files.isEmpty());
        QVERIFY(!note.fieldNames().contains("voiceTime"));
    }

    void aRecordingWithoutSoundIsNotPublished_data()
    {
        QTest::addColumn<QByteArray>("recording");   // null: the file is gone
        QTest::newRow("file gone: converts to nothing") << QByteArray();
        // 100 samples, too few for a single frame.
        QTest::newRow("too short for one frame") << TestVoice::caf(TestVoice::sine(300, 100));
    }

    void aRecordingWithoutSoundIsNotPublished()
    {
        QFETCH(QByteArray, recording);
        m_bench.server.setReply(kUpload, uploaded("11"));
        PublishMediaBoard *board = open();
        addPicture(board, photo(200, 200));
        toVoiceMode(board);
        record(board, 2000);
        // The recording is removed or replaced behind the board's back. Conversion happens only at
        // publish, so this is what publish sees.
        if (recording.isNull())
            QFile::remove(VoiceRecorder::recordingPath());
        else
            writeFile(VoiceRecorder::recordingPath(), recording);

        QTest::mouseClick(PublishBench::button(board, "发 布"), Qt::LeftButton);
        // A failed conversion drops the voice, restores the record and mode buttons, and leaves
        // the board not publishing.
        QCOMPARE(PublishBench::tip(), PublishMediaBoard::kRecordingFailedTip);
        QVERIFY(!board->haseVoice());
        QVERIFY(!board->voiceBubble()->isVisibleTo(board));
        QVERIFY(board->recordButton()->isVisibleTo(board) && board->modeButton()->isVisibleTo(board));
        QVERIFY(!board->isPublishing());
        // Runs queued events so any send that was started would show up before the request count
        // is checked.
        QCoreApplication::processEvents();
        QCOMPARE(m_bench.server.requests().size(), 0);
    }

    void aDoubleTapPublishesOnce()
    {
        m_bench.server.setReply(kUpload, uploaded("11"));
        PublishMediaBoard *board = open();
        addPicture(board, photo(200, 200));
        board->textField()->setText(QStringLiteral("一次"));
        SignalButton *publish = PublishBench::button(board, "发 布");
        QTest::mouseClick(publish, Qt::LeftButton);
        // The second click arrives while the first publish is running and must be ignored: one
        // upload and one note.
        QTest::mouseClick(publish, Qt::LeftButton);
        QTRY_COMPARE(m_bench.server.requestCount(kNote), 1);
        QTRY_VERIFY(m_bench.root->top() != board);
        QCOMPARE(m_bench.server.requestCount(kUpload), 1);
    }

    // The first tap publishes, the reply takes the screen off; a second tap of the same double click,
    // arriving as the screen slides away, must neither publish again nor pop the lecture page.
    void aSecondTapAsTheScreenSlidesAwayDoesNothing()
    {
        // Real time lets the pop slide actually run, so the second click can land during it.
        RealClock realTime;
        // A plain Screen under the board, which should be what is left on top after the pop.
        m_bench.push(new Screen);
        Screen *lecture = m_bench.root->top();
        PublishMediaBoard *board = open();
        const QPointer<PublishMediaBoard> gone(board);
        board->textField()->setText(QStringLiteral("一次"));
        QWindow *window = m_bench.window->windowHandle();
        SignalButton *publish = PublishBench::button(board, "发 布");
        // The same window point for both clicks, as in a double click.
        const QPoint tap = publish->mapTo(m_bench.window.get(), publish->rect().center());
        QTest::mouseClick(window, Qt::LeftButton, {}, tap);
        QTRY_VERIFY(m_bench.root->isSliding());
        QTest::mouseClick(window, Qt::LeftButton, {}, tap);
        QTRY_VERIFY(!m_bench.root->isSliding() && lecture->isAppeared());
        QCOMPARE(m_bench.root->top(), lecture);
        // The depth stays at 2, so the second tap popped nothing beyond the board.
        QCOMPARE(m_bench.root->depth(), 2);
        QCOMPARE(m_bench.server.requestCount(kNote), 1);
        QTRY_VERIFY(gone.isNull());
    }

    // Nothing covers the form here: a click into the field leaves it, and "发 布", under the pointer.
    void clickingIntoTheFieldMovesNothing()
    {
        PublishMediaBoard *board = open();
        QWidget *window = m_bench.window.get();
        SignalButton *publish = PublishBench::button(board, "发 布");
        // Positions are taken before the click; a second of test clock later neither may have
        // moved.
        const QPoint field = board->textField()->mapTo(window, QPoint());
        const QPoint button = publish->mapTo(window, QPoint());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          board->textField()->mapTo(window, board->textField()->rect().center()));
        QVERIFY(board->textField()->hasFocus());
        Clock::advance(1000);
        QCOMPARE(board->textField()->mapTo(window, QPoint()), field);
        QCOMPARE(publish->mapTo(window, QPoint()), button);
    }

    // A declined retry ends the attempt; the next one uploads every picture again from the first.
    void eachAttemptUploadsAfresh()
    {
        m_bench.server.enqueueReply(kUpload, uploaded("11"));
        // The first upload succeeds with 11 and the second fails, which brings up the retry
        // question.
        m_bench.server.enqueueReply(kUpload, FakeReply::failure(1, "满了"));
        PublishMediaBoard *board = open();
        addPicture(board, photo(200, 200));
        addPicture(board, photo(300, 300));
        board->textField()->setText(QStringLiteral("再试一次"));
        QTest::mouseClick(PublishBench::button(board, "发 布"), Qt::LeftButton);
        QTRY_COMPARE(PublishBench::alert(), PostImage::kRetryMessage);
        const QPointer<PostImage> first = board->postImage();
        // answer(0) declines the retry, which ends the attempt without sending the note.
        AlertPopup::current()->answer(0);
        QVERIFY(!board->isPublishing());
        QCOMPARE(m_bench.server.requestCount(kNote), 0);

        m_bench.server.enqueueReply(kUpload, uploaded("21"));
        m_bench.server.enqueueReply(kUpload, uploaded("22"));
        // The alert came with the answer to the first press: the next waits for it to fade.
        pauseForInput(m_bench.window.get());
        QTest::mouseClick(PublishBench::button(board, "发 布"), Qt::LeftButton);
        // A new attempt makes a new PostImage rather than resuming the first.
        QVERIFY(board->postImage() != first);
        QTRY_COMPARE(m_bench.server.requestCount(kNote), 1);
        // Two uploads from the first attempt plus two fresh ones. picIds takes only the new ids,
        // 21 and 22.
        QCOMPARE(m_bench.server.requestCount(kUpload), 4);
        QCOMPARE(m_bench.server.requests(kNote).first().field("picIds"), QStringLiteral("21,22"));
    }

private:
    QString micPath() const { return m_dir.filePath(QStringLiteral("mic.wav")); }

    PublishMediaBoard *open()
    {
        auto *board = new PublishMediaBoard;
        board->setDictCourse(lecture());
        m_bench.push(board);
        return board;
    }

    void toVoiceMode(PublishMediaBoard *board)
    {
        // The mode button hides the text field and shows the record button; text typed earlier is
        // kept and sent.
        board->modeButton()->click();
        QVERIFY(board->isVoice());
        QVERIFY(board->recordButton()->isVisibleTo(board) && !board->textField()->isVisibleTo(board));
    }

    void record(PublishMediaBoard *board, int ms)
    {
        // Pressed after a look at the screen: the sheet that added a picture has gone.
        pauseForInput(m_bench.window.get());
        QTest::mousePress(board->recordButton(), Qt::LeftButton);
        Clock::advance(ms);
        QTest::mouseRelease(board->recordButton(), Qt::LeftButton);
        QVERIFY(board->haseVoice());
    }

    void addPicture(PublishMediaBoard *board, const QImage &image)
    {
        PublishBench::button(board, "添加笔记图片")->click();
        ChoiceSheet *sheet = ChoiceSheet::current();
        QVERIFY(sheet);
        // The sheet offers two choices; index 1, the album, hands over the scripted image.
        QCOMPARE(sheet->choiceTitles(), (QStringList{"拍照", "从相册选择"}));
        const qsizetype before = board->arrayImages().size();
        PhotoPicker::scriptNextPick(image);
        sheet->choose(1);
        // The pick arrives asynchronously, so this waits until the board holds one more picture.
        QTRY_COMPARE(board->arrayImages().size(), before + 1);
    }

    static QList<QSize> sizes(PublishMediaBoard *board)
    {
        QList<QSize> found;
        for (const QImage &image : board->arrayImages())
            found << image.size();
        return found;
    }

    static SignalButton *buttonTagged(PublishMediaBoard *board, int tag)
    {
        // Delete buttons are found by tag rather than by order; returns nullptr when no button has
        // the tag.
        for (SignalButton *button : board->pictureStrip()->deleteButtons()) {
            if (button->tag() == tag)
                return button;
        }
        return nullptr;
    }

    // The home and the temporary folder are declared before the bench, so they are set up before
    // it and outlive it.
    TestHome m_home;
    QTemporaryDir m_dir;
    PublishBench m_bench;
};

QTEST_MAIN(TestPublishMediaBoard)
#include "tst_publishmediaboard.moc"
