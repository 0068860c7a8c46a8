/*
 * Tests the "我的" profile screen with a logged-in Session holding kUser. Tapping the avatar opens a
 * two-choice sheet; the scripted PhotoPicker then supplies an image, which is scaled down to a
 * width of 640. "确 定" uploads it as JPEG through the board's PostImage. Only a reply with a usable
 * web URL updates picUrl in the Session and takes the board off the top. cleanup clears the picker
 * script and the bench between tests.
 */
#include "core/PostImage.h"
#include "platform/ChoiceSheet.h"
#include "platform/PhotoPicker.h"
#include "platform/RemoteImageView.h"
#include "platform/Screen.h"
#include "platform/SignalButton.h"
#include "platform/TextLabel.h"
#include "support/TestHome.h"
#include "views/account/AccountBench.h"
#include "views/account/UserInfoBoard.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

namespace {

const QString kUpload = AccountBench::path(PostImage::kPath);
// studentNo is a number in the record but appears as the text 20240001 on screen.
const QJsonObject kUser{{"id", "u1"}, {"sessionId", "S-1"}, {"nickName", "小明"}, {"picUrl", "http://img.example/old.jpg"},
                        {"academyName", "数学学院"}, {"studentNo", 20240001}, {"noteAuth", "1"}};

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

// Builds a successful upload reply; url is any JSON value, so the rejection tests can send nulls,
// numbers or other schemes.
FakeReply uploaded(const QJsonValue &url)
{
    return FakeReply::envelope(QJsonObject{{"id", "p1"}, {"url", url}});
}

// Collects the text of every TextLabel below the screen; the label order does not matter to the
// callers.
QStringList labelTexts(QWidget *screen)
{
    QStringList texts;
    for (TextLabel *label : screen->findChildren<TextLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

class TestUserInfoBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_bench.isReady()); }

    // Every test starts logged in with kUser; showsTheStoredUser overwrites it with its own
    // record.
    void init()
    {
        Session::setHasLogin(true);
        Session::setUserInfo(Record(kUser));
    }

    void cleanup()
    {
        PhotoPicker::clearScript();
        m_bench.clear();
    }

    // The avatar URL is picUrl with "_z100x100" appended; a record without picUrl gives the suffix
    // alone.
    void showsTheStoredUser_data()
    {
        QTest::addColumn<QJsonObject>("user");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QUrl>("avatar");

        QTest::newRow("full record") << kUser << QStringList{"小明", "数学学院", "20240001"}
                                     << QUrl("http://img.example/old.jpg_z100x100");
        QTest::newRow("bare record") << QJsonObject{{"id", "u1"}} << QStringList{"", "", ""} << QUrl("_z100x100");
    }

    void showsTheStoredUser()
    {
        QFETCH(QJsonObject, user);
        QFETCH(QStringList, texts);
        QFETCH(QUrl, avatar);
        Session::setUserInfo(Record(user));
        auto *board = m_bench.push(new UserInfoBoard);
        QCOMPARE(board->title(), QStringLiteral("我的"));
        QCOMPARE(board->labelName()->text(), texts.at(0));
        const QStringList shown = labelTexts(board);
        QVERIFY(shown.contains("院系") && shown.contains("学号") && shown.contains("点击头像可修改"));
        // The counts use at least one, since a value may appear in more than one label.
        QVERIFY(shown.count(texts.at(1)) >= 1 && shown.count(texts.at(2)) >= 1);
        QCOMPARE(board->avatar()->imageUrl(), avatar);
        QVERIFY(!board->avatar()->hasLoadedImage());   // the placeholder shows until a picture arrives
    }

    void doneWithoutAPictureSendsNothing()
    {
        auto *board = m_bench.push(new UserInfoBoard);
        m_bench.button(board, "确 定")->click();
        QCOMPARE(AccountBench::tip(), QStringLiteral("请选择用户头像"));
        QVERIFY(!board->postImage());
    }

    // Wide images shrink to a width of 640 and keep their aspect: 1280x960 halves to 640x480;
    // 2000x1 would scale to a height of 0.32 and keeps 1 row; widths up to 640 are left alone.
    void pickedPicturesAreScaledDownToTheLimit_data()
    {
        QTest::addColumn<QSize>("picked");
        QTest::addColumn<QSize>("kept");

        QTest::newRow("camera picture") << QSize(1280, 960) << QSize(640, 480);
        QTest::newRow("narrower stays") << QSize(600, 900) << QSize(600, 900);
        QTest::newRow("exactly the limit") << QSize(640, 100) << QSize(640, 100);
        QTest::newRow("thin strip keeps a row") << QSize(2000, 1) << QSize(640, 1);
    }

    void pickedPicturesAreScaledDownToTheLimit()
    {
        QFETCH(QSize, picked);
        QFETCH(QSize, kept);
        QCOMPARE(UserInfoBoard::scaledForUpload(picture(picked.width(), picked.height())).size(), kept);
    }

    void newAvatarRoad()
    {
        m_bench.server.setReply(kUpload, uploaded("http://img.example/new.jpg"));
        // QPointer turns null if the popped board is deleted, so the later comparison with the top
        // screen stays defined.
        QPointer<UserInfoBoard> board = m_bench.push(new UserInfoBoard);
        pickFromAlbum(board, picture(1280, 960));
        QCOMPARE(board->imgTemp().size(), QSize(640, 480));
        // An empty imageUrl shows that the picked image replaced the stored link.
        QVERIFY(board->avatar()->imageUrl().isEmpty());   // the new picture shows at once, not the stored one

        m_bench.button(board, "确 定")->click();
        QTRY_COMPARE(AccountBench::tip(), QStringLiteral("更新成功"));
        QVERIFY(m_bench.root->top() != board);

        const RecordedRequest request = m_bench.server.requests(kUpload).first();
        QCOMPARE(request.field("bisType"), QStringLiteral("1"));
        QCOMPARE(request.files.size(), 1);
        // QBuffer needs a non-const pointer; the recorded bytes are only read.
        QBuffer bytes(const_cast<QByteArray *>(&request.files.first().bytes));
        QImageReader reader(&bytes);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(640, 480));

        QJsonObject expected = kUser;
        expected.insert("picUrl", "http://img.example/new.jpg");
        // Only picUrl changes; every other field of kUser stays as stored.
        QCOMPARE(Session::userInfo().toJson(), expected);
    }

    // A missing value, an empty string, a file URL and a number all fail as "更新失败", with the board
    // kept and the user unchanged.
    void replyWithoutAUsablePictureKeepsTheOldOne_data()
    {
        QTest::addColumn<QJsonValue>("url");
        QTest::newRow("no url") << QJsonValue();
        QTest::newRow("empty url") << QJsonValue("");
        QTest::newRow("local file") << QJsonValue("file:///etc/passwd");
        QTest::newRow("number") << QJsonValue(42);
    }

    void replyWithoutAUsablePictureKeepsTheOldOne()
    {
        QFETCH(QJsonValue, url);
        m_bench.server.setReply(kUpload, uploaded(url));
        auto *board = m_bench.push(new UserInfoBoard);
        pickFromAlbum(board, picture(100, 100));
        m_bench.button(board, "确 定")->click();
        QTRY_COMPARE(AccountBench::tip(), QStringLiteral("更新失败"));
        QCOMPARE(m_bench.root->top(), board);
        QCOMPARE(Session::userInfo().toJson(), kUser);
    }

    void cancellingKeepsTheEarlierPick()
    {
        auto *board = m_bench.push(new UserInfoBoard);
        pickFromAlbum(board, picture(300, 300));
        // A null image scripts a cancel from the picker.
        PhotoPicker::scriptNextPick(QImage());
        openSheet(board)->choose(0);
        // The picker's session ends once its answer, the cancel, has been given.
        QCOMPARE(board->findChildren<PhotoPicker *>().size(), 1);
        // The picker is removed only after its answer has been delivered, hence the poll.
        QTRY_VERIFY(board->findChildren<PhotoPicker *>().isEmpty());
        // The cancel keeps the 300x300 image picked earlier.
        QCOMPARE(board->imgTemp().size(), QSize(300, 300));
    }

    // A refused upload raises the retry alert; answering 0 declines and keeps the board. The next
    // click reuses the same PostImage, and the second reply updates picUrl, making two uploads in
    // all.
    void declinedRetryLeavesTheUploaderForAnotherTry()
    {
        m_bench.server.setReply(kUpload, FakeReply::failure(1, "上传失败"));
        auto *board = m_bench.push(new UserInfoBoard);
        pickFromAlbum(board, picture(100, 100));
        m_bench.button(board, "确 定")->click();
        QTRY_COMPARE(AccountBench::alert(), PostImage::kRetryMessage);
        PostImage *uploader = board->postImage();
        AlertPopup::current()->answer(0);
        QCOMPARE(m_bench.root->top(), board);

        m_bench.server.setReply(kUpload, uploaded("http://img.example/second.jpg"));
        m_bench.button(board, "确 定")->click();
        QCOMPARE(board->postImage(), uploader);
        QTRY_COMPARE(Session::userInfo().picUrl(), QStringLiteral("http://img.example/second.jpg"));
        QCOMPARE(m_bench.server.requestCount(kUpload), 2);
    }

private:
    // Taps the avatar's button and returns the open sheet, or null when its title or its two
    // choices differ, so the caller's QVERIFY fails.
    ChoiceSheet *openSheet(UserInfoBoard *board)
    {
        board->avatar()->findChild<SignalButton *>()->click();
        ChoiceSheet *sheet = ChoiceSheet::current();
        if (sheet) {
            // The two sources, in this order, under the screen's question.
            if (sheet->title() != QStringLiteral("请选择操作")
                || sheet->choiceTitles() != QStringList{"拍照", "从相册选择"})
                return nullptr;
        }
        return sheet;
    }

    // Scripts the image, takes choice 1, the album, then waits until the board holds the image and
    // the picker has gone.
    void pickFromAlbum(UserInfoBoard *board, const QImage &image)
    {
        PhotoPicker::scriptNextPick(image);
        ChoiceSheet *sheet = openSheet(board);
        QVERIFY(sheet);
        sheet->choose(1);
        QTRY_VERIFY(!board->imgTemp().isNull());
        QTRY_VERIFY(board->findChildren<PhotoPicker *>().isEmpty());
    }

    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestUserInfoBoard)
#include "tst_userinfoboard.moc"
