/*
 * Drives a PublishBoard pushed on a ClassroomBench window against a fake server. Each test checks
 * the picture uploads and the single post that a publish sends, the busy tip shown while they run,
 * and what stays on the board when the uploader or the post fails. init installs an upload handler
 * whose ids count up from 11, and a post reply that is an empty success. cleanup answers open
 * alerts, drops tips, pops back to the first screen and flushes deferred deletes, so each test
 * starts clean. Published posts are counted through the new-public-info notification observed in
 * initTestCase.
 */
#include "core/PostImage.h"
#include "core/PublicInfo.h"
#include "platform/AlertPopup.h"
#include "platform/NotificationCenter.h"
#include "platform/PhotoPicker.h"
#include "platform/SignalButton.h"
#include "platform/SignalTextView.h"
#include "platform/TipsCenter.h"
#include "support/UserPause.h"
#include "support/TestHome.h"
#include "views/classroom/ClassroomBench.h"
#include "views/social/PublishBoard.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

namespace {

// Full server paths. The fake server keys its handlers, replies and recorded requests by these, so
// requests(kUpload) and requests(kPost) split the traffic of one publish.
const QString kUpload = ClassroomBench::path(PostImage::kPath);
const QString kPost = ClassroomBench::path(PublishBoard::kPath);

// A solid-colour image whose width can vary, so pictures can still be told apart by size after
// they are uploaded.
QImage picture(int width, int height = 100)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

// Reads only the dimensions of an uploaded JPEG. QBuffer takes a non-const QByteArray pointer,
// hence the const_cast, but the buffer is only read here.
QSize jpegSize(const UploadedFile &file)
{
    QBuffer bytes(const_cast<QByteArray *>(&file.bytes));
    return QImageReader(&bytes).size();
}

} // namespace

// Publishing a post: what is sent and when, and the busy tip that holds the window meanwhile.
class TestPublishBoard : public QObject
{
    Q_OBJECT

private slots:
    // The observer is registered once for the whole run. m_news counts every new-public-info
    // notification, that is, each post the board reports as published.
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        NotificationCenter::instance().addObserver(this, PublicInfo::kNewPublicInfoNotification,
                                                   [this](const Notification &) { ++m_news; });
    }

    void init()
    {
        m_news = 0;
        m_nextUploadId = 11;
        // The handler runs once per upload request. Ids keep counting across attempts within a
        // test unless init runs again: a first attempt takes 11 and 12, and a second attempt
        // starts at 13.
        m_bench.server.setHandler(kUpload, [this](const RecordedRequest &) {
            const QString id = QString::number(m_nextUploadId++);
            return FakeReply::envelope(QJsonObject{{"id", id}, {"url", "http://img.example/" + id + ".jpg"}});
        });
        m_bench.server.setReply(kPost, FakeReply::envelope(QJsonObject()));
    }

    void cleanup()
    {
        // Loops because answering one alert may leave another one current.
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        TipsCenter::instance().dismissTips();
        PhotoPicker::clearScript();
        // Popping without animation, then pausing and flushing deferred deletes, destroys the
        // popped boards before the next test searches for widgets.
        m_bench.root->popToFirst(false);
        pauseForInput(m_bench.window.get());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Requests are cleared last, so anything sent during teardown does not count in the next
        // test.
        m_bench.server.clearRequests();
    }

    void publishes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("picIds");

        // picIds puts a comma after every id. With two pictures the handler answers 11 then 12,
        // giving "11,12,".
        const QStringList withPictures{"id", "publicOrgId", "content", "picIds"};
        QTest::newRow("two pictures: a comma after each id")
            << QStringLiteral("周末[微笑]") << 2 << withPictures << QStringLiteral("11,12,");
        QTest::newRow("no pictures: no picIds at all")
            << QStringLiteral("周末") << 0 << QStringList{"id", "publicOrgId", "content"} << QString();
        // An ideographic space in front and a tab and newline behind are sent exactly as typed;
        // content is compared with the raw text.
        QTest::newRow("blanks around the text are sent")
            << QStringLiteral("\u3000 通知\t\n") << 1 << withPictures << QStringLiteral("11,");
        // A text made only of line breaks counts as content and is published, unlike the blanks
        // that blanksAloneAreRefusedEvenWithPictures sees refused.
        QTest::newRow("line breaks alone are text") << QStringLiteral("\n\n") << 0
                                                    << QStringList{"id", "publicOrgId", "content"} << QString();
    }

    void publishes()
    {
        QFETCH(QString, text);
        QFETCH(int, pictures);
        QFETCH(QStringList, fields);
        QFETCH(QString, picIds);
        // QPointer because a successful publish pops the board; the later check that it is no
        // longer on top still needs the address.
        QPointer<PublishBoard> board = open();
        for (int i = 0; i < pictures; ++i)
            board->addPicture(picture(100 + i));
        board->textView()->setText(text);

        tap(publishButton(board));
        // The busy tip must be up at once, before any reply comes back.
        QCOMPARE(TipsCenter::instance().currentText(), PublishBoard::kBusyTip);
        // Waits for the uploads and the post to finish. Exactly one notification means exactly one
        // publish.
        QTRY_COMPARE(m_news, 1);
        QVERIFY(m_bench.root->top() != board);

        const QList<RecordedRequest> uploads = m_bench.server.requests(kUpload);
        QCOMPARE(uploads.size(), pictures);
        for (const RecordedRequest &upload : uploads) {
            // Uploads carry bisType 3 and no publicOrgId; the organisation id travels only in the
            // post.
            QCOMPARE(upload.field("bisType"), QStringLiteral("3"));
            QVERIFY(!upload.fieldNames().contains("publicOrgId"));
        }
        const QList<RecordedRequest> posts = m_bench.server.requests(kPost);
        QCOMPARE(posts.size(), 1);
        // Field names are compared as a list, so both their order and their presence matter.
        // Without pictures there is no picIds field at all.
        QCOMPARE(posts.first().fieldNames(), fields);
        QCOMPARE(posts.first().field("id"), QStringLiteral("1024"));
        // A7 is the id of the account record that open() gives the board.
        QCOMPARE(posts.first().field("publicOrgId"), QStringLiteral("A7"));
        QCOMPARE(posts.first().field("content"), text);
        QCOMPARE(posts.first().field("picIds"), picIds);
        QCOMPARE(posts.first().header("sessionId"), QByteArray("SESSION-1"));
    }

    void blanksAloneAreRefusedEvenWithPictures()
    {
        PublishBoard *board = open();
        board->addPicture(picture(100));
        // A space, an ideographic space, a tab and a no-break space are all blank, so the board
        // refuses even though a picture is attached.
        board->textView()->setText(QStringLiteral(" \u3000\t\u00a0"));
        tap(publishButton(board));
        QCOMPARE(TipsCenter::instance().currentText(), PublishBoard::kEmptyTip);
        // The refusal happens before anything starts: no loading tip, no PostImage, and the board
        // stays on top.
        QVERIFY(!TipsCenter::instance().isLoading());
        QVERIFY(!board->postImage());
        QCOMPARE(m_bench.root->top(), board);
    }

    // Deleting the second of three closes the gap, and the upload sends the two left in their order;
    // the album's wide picture goes 640 wide. Nine pictures are the most.
    void picturesKeepTheirOrder()
    {
        PublishBoard *board = open();
        // The album pick is 1280x960. The board scales it to 640 wide and keeps the ratio, giving
        // 640x480.
        PhotoPicker::scriptNextPick(picture(1280, 960));
        tap(button(board, "添加照片"));
        QTRY_COMPARE(board->arrayImages().size(), 1);
        // Pictures added directly skip the picker and keep their own sizes, 200x100 and 300x100.
        board->addPicture(picture(200));
        board->addPicture(picture(300));
        QCOMPARE(board->arrayImages().first().size(), QSize(640, 480));

        tap(button(board, "删除照片2"));
        // Flushing deferred deletes removes the deleted thumbnail, so findChildren sees only the
        // two that are left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<int> xs;
        for (QLabel *thumb : board->scrollVPhoto()->widget()->findChildren<QLabel *>("thumbnail"))
            xs << thumb->x();
        std::sort(xs.begin(), xs.end());
        // The thumbnails now sit at x 5 and 78, so the gap has closed. The strip's width is the
        // last x, 78, plus 65 plus 10.
        QCOMPARE(xs, (QList<int>{5, 78}));
        QCOMPARE(board->scrollVPhoto()->widget()->width(), 78 + 65 + 10);

        board->textView()->setText(QStringLiteral("照片"));
        tap(publishButton(board));
        QTRY_COMPARE(m_news, 1);
        const QList<RecordedRequest> uploads = m_bench.server.requests(kUpload);
        QCOMPARE(uploads.size(), 2);
        // The uploads follow display order: 640x480, then 300x100. The deleted 200x100 picture is
        // never sent.
        QCOMPARE(jpegSize(uploads.at(0).files.first()), QSize(640, 480));
        QCOMPARE(jpegSize(uploads.at(1).files.first()), QSize(300, 100));

        board = open();
        for (int i = 0; i < PublishBoard::kMaxPictures; ++i)
            board->addPicture(picture(100));
        PhotoPicker::scriptNextPick(picture(100));
        tap(button(board, "添加照片"));
        QCOMPARE(TipsCenter::instance().currentText(), PublishBoard::kFullTip);
        // At the cap, no PhotoPicker child is created: the full tip shows instead and the count
        // stays at kMaxPictures.
        QVERIFY(board->findChildren<PhotoPicker *>().isEmpty());
        QCOMPARE(board->arrayImages().size(), PublishBoard::kMaxPictures);
    }

    // Tab reaches each picture's delete button, never the strip that holds them, a stop that would
    // show nothing.
    void tabReachesThePicturesNotTheirStrip()
    {
        PublishBoard *board = open();
        board->addPicture(picture(100));
        board->addPicture(picture(100));
        // Widgets scheduled for deletion while the pictures were added are gone before the focus
        // chain is walked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *from = button(board, "上传照片");
        from->setFocus(Qt::TabFocusReason);
        QList<QWidget *> walked;
        // Three Tab presses from the upload button are enough to pass both delete buttons, and the
        // strip too if it took focus.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.append(QApplication::focusWidget());
        }
        QVERIFY(!walked.contains(board->scrollVPhoto()));
        QVERIFY(walked.contains(button(board, "删除照片1")));
        QVERIFY(walked.contains(button(board, "删除照片2")));
    }

    // The busy tip holds the window: taps on the publish button and keys under it send nothing more.
    void aSecondTapUnderTheBusyTipSendsNothing()
    {
        // The post reply is delayed 400 ms, so the second tap and the Return key land while the
        // request is still open under the busy tip.
        m_bench.server.setReply(kPost, FakeReply::envelope(QJsonObject()).delayed(400));
        PublishBoard *board = open();
        board->textView()->setText(QStringLiteral("只发一次"));
        SignalButton *publish = publishButton(board);
        tap(publish);
        QTRY_COMPARE(m_bench.server.requestCount(kPost), 1);
        QVERIFY(TipsCenter::instance().isLoading());
        tap(publish);
        // Return goes to the window itself, so it reaches whatever holds focus under the tip.
        QTest::keyClick(m_bench.window->windowHandle(), Qt::Key_Return);
        QTRY_COMPARE(m_news, 1);
        QCOMPARE(m_bench.server.requestCount(kPost), 1);
    }

    // The uploader's question comes above the busy tip and is answered there: a retry goes on under
    // the tip, giving up takes the tip down and sends nothing; text and pictures stay for another try,
    // which uploads them all again.
    void aDeclinedUploadTakesTheBusyTipDown()
    {
        // Every upload fails with code 1, so the uploader asks whether to retry.
        m_bench.server.setReply(kUpload, FakeReply::failure(1, QStringLiteral("上传失败")));
        PublishBoard *board = open();
        board->addPicture(picture(100));
        board->addPicture(picture(200));
        board->textView()->setText(QStringLiteral("带图"));
        tap(publishButton(board));
        QTRY_COMPARE(alertMessage(), PostImage::kRetryMessage);
        QVERIFY(TipsCenter::instance().isLoading());

        // A retry resends the first picture, which makes two upload requests in all. It fails
        // again, and the question returns while the busy tip stays.
        tap(alertButton(PostImage::kRetryTitle));
        QTRY_COMPARE(m_bench.server.requestCount(kUpload), 2);
        QTRY_COMPARE(alertMessage(), PostImage::kRetryMessage);
        QCOMPARE(TipsCenter::instance().currentText(), PublishBoard::kBusyTip);

        tap(alertButton(PostImage::kCancelTitle));
        QTRY_VERIFY(!AlertPopup::current());
        QTRY_VERIFY(!TipsCenter::instance().isShowing());
        QCOMPARE(m_bench.server.requestCount(kPost), 0);
        QCOMPARE(board->textView()->text(), QStringLiteral("带图"));
        QCOMPARE(board->arrayImages().size(), 2);

        // init replaces the failing upload handler with the counting one and restarts ids at 11.
        // Clearing requests makes the counts cover only this attempt, in which both pictures
        // upload again as "11,12,".
        init();
        m_bench.server.clearRequests();
        tap(publishButton(board));
        QTRY_COMPARE(m_news, 1);
        QCOMPARE(m_bench.server.requestCount(kUpload), 2);
        QCOMPARE(m_bench.server.requests(kPost).first().field("picIds"), QStringLiteral("11,12,"));
    }

    // A refused post shows nothing and keeps everything; the next try sends only its own uploads.
    void aRefusedPostStays()
    {
        m_bench.server.setReply(kPost, FakeReply::failure(1, QStringLiteral("不应显示")));
        PublishBoard *board = open();
        board->addPicture(picture(100));
        board->textView()->setText(QStringLiteral("再试"));
        tap(publishButton(board));
        // Lets the failed post reply arrive before checking that the tip has gone and the board
        // has stayed.
        ClassroomBench::waitForReplies(board);
        QTRY_VERIFY(!TipsCenter::instance().isShowing());
        QCOMPARE(m_bench.root->top(), board);
        QCOMPARE(m_news, 0);

        m_bench.server.setReply(kPost, FakeReply::envelope(QJsonObject()));
        tap(publishButton(board));
        QTRY_COMPARE(m_news, 1);
        // The id counter was not reset. The first attempt's upload took 11, so this attempt's
        // upload gets 12, which shows that the picture was uploaded again.
        QCOMPARE(m_bench.server.requests(kPost).last().field("picIds"), QStringLiteral("12,"));
    }

private:
    // The account record carries only the id A7. Pushing without animation makes the board the top
    // screen at once.
    PublishBoard *open()
    {
        Record account;
        account.set("id", "A7");
        auto *board = new PublishBoard;
        board->setDictPublic(account);
        m_bench.root->push(board, false);
        return board;
    }

    // Matches the accessible name or the title and returns the first hit in findChildren order. If
    // nothing matches it returns nullptr, which tap then fails on.
    static SignalButton *button(QWidget *screen, const QString &accessibleName)
    {
        for (SignalButton *candidate : screen->findChildren<SignalButton *>()) {
            if (candidate->accessibleName() == accessibleName || candidate->title() == accessibleName)
                return candidate;
        }
        return nullptr;
    }

    static SignalButton *publishButton(QWidget *screen) { return button(screen, QStringLiteral("发 布")); }

    static QString alertMessage()
    {
        AlertPopup *alert = AlertPopup::current();
        return alert ? alert->message() : QString();
    }

    static SignalButton *alertButton(const QString &title)
    {
        AlertPopup *alert = AlertPopup::current();
        // With no alert current there is no button, and tap's QVERIFY then fails the test.
        return alert ? button(alert, title) : nullptr;
    }

    // A tap where the control shows on the window, so whatever lies over it takes the tap; made as a
    // user would, once what the last tap or reply showed has come.
    void tap(QWidget *control)
    {
        // A failed QVERIFY returns from tap only, while still marking the test as failed.
        QVERIFY(control);
        QWidget *window = m_bench.window.get();
        pauseForInput(window);
        // The click goes to the QWindow at the control's centre in window coordinates, so Qt
        // delivers it to whatever widget lies topmost at that point.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          control->mapTo(window, control->rect().center()));
    }

    // m_home is declared before m_bench, so it is constructed first and destroyed last.
    TestHome m_home;
    ClassroomBench m_bench;
    int m_news = 0;
    int m_nextUploadId = 11;
};

QTEST_MAIN(TestPublishBoard)
#include "tst_publishboard.moc"
