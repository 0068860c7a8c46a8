/*
 * Tests the account introduction board through the fake server of an AccountBench. init logs in
 * user 10001 with session S-1; each test builds a board from an account record and pushes it
 * through the bench. The tests check which parts are editable, the title of the single action
 * button, the order of the save checks, follow toggling and the logo upload. cleanup drops any
 * scripted photo pick and clears the bench.
 */
#include "core/PostImage.h"
#include "platform/ChoiceSheet.h"
#include "platform/PhotoPicker.h"
#include "platform/RemoteImageView.h"
#include "platform/SignalTextView.h"
#include "support/TestHome.h"
#include "views/account/AccountBench.h"
#include "views/social/PublicIntroBoard.h"
#include "widgets/BaseButton.h"

#include <QBuffer>
#include <QImageReader>
#include <QLineEdit>
#include <QTest>

namespace {

const QString kUpdate = AccountBench::path(PublicIntroBoard::kUpdatePath);
const QString kFans = AccountBench::path(PublicIntroBoard::kFansPath);
const QString kUpload = AccountBench::path(PostImage::kPath);
// Matches the user id set in init. An account whose createUserId equals it, as the number 10001,
// belongs to the logged-in user.
const QString kMe = QStringLiteral("10001");
using Fields = QList<QPair<QString, QString>>;

// Defaults to an account that is not followed and has type "1". owner and type may be numbers or
// strings, as the server may send either.
QJsonObject account(const QJsonValue &owner, const QString &followed = "0", const QJsonValue &type = "1")
{
    return QJsonObject{{"id", "42"}, {"name", "摄影社"}, {"description", "每周六外拍"},
                       {"picUrl", "http://img.example/logo.png"}, {"createUserId", owner},
                       {"inPublicOrgStatus", followed}, {"publicOrgType", type}};
}

// A solid-colour image of the given size, handed to the photo picker as the user's pick.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    return image;
}

} // namespace

class TestPublicIntroBoard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid() && m_bench.isReady()); }

    void init()
    {
        Record user;
        user.set("id", kMe);
        user.set("sessionId", "S-1");
        Session::setUserInfo(user);
        Session::setHasLogin(true);
    }

    void cleanup()
    {
        PhotoPicker::clearScript();
        m_bench.clear();
    }

    void ownerEditsOthersRead_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QString>("button");   // empty: no button

        // The owner gets Save even with type 2. Others get Unfollow or Follow from
        // inPublicOrgStatus, except that a type 2 account shows them no button. A null owner with
        // no logged-in user counts as not the owner.
        QTest::newRow("owner, type 2") << account(10001, "1", 2) << true << PublicIntroBoard::kSaveTitle;
        QTest::newRow("follower") << account("20000", "1") << false << PublicIntroBoard::kUnfollowTitle;
        QTest::newRow("not following") << account("20000", "0") << false << PublicIntroBoard::kFollowTitle;
        QTest::newRow("other, type 2") << account("20000", "0", 2) << false << QString();
        QTest::newRow("no owner, no user id") << account(QJsonValue()) << false << PublicIntroBoard::kFollowTitle;
    }

    void ownerEditsOthersRead()
    {
        QFETCH(QJsonObject, record);
        QFETCH(bool, owner);
        QFETCH(QString, button);
        // Clears the user so a null createUserId is checked with no session id to compare it to.
        if (record.value("createUserId").isNull())
            Session::setUserInfo(Record());
        PublicIntroBoard *board = open(record);
        QCOMPARE(board->title(), QStringLiteral("摄影社"));
        QCOMPARE(board->isOwner(), owner);
        QCOMPARE(board->fieldName()->text(), QStringLiteral("摄影社"));
        QCOMPARE(board->textIntro()->text(), QStringLiteral("每周六外拍"));
        // The avatar asks for picUrl with _z100x100 appended.
        QCOMPARE(board->avatar()->imageUrl(), QUrl("http://img.example/logo.png_z100x100"));
        QCOMPARE(board->fieldName()->isReadOnly(), !owner);
        QCOMPARE(board->textIntro()->isReadOnly(), !owner);
        // Only the owner's avatar has a button for picking a new logo.
        QCOMPARE(board->avatar()->findChild<SignalButton *>() != nullptr, owner);
        QCOMPARE(board->btnDone()->isVisibleTo(board), !button.isEmpty());
        if (!button.isEmpty())
            QCOMPARE(board->btnDone()->title(), button);
    }

    // The texts are trimmed of blanks (U+3000 and tabs too, not line breaks) and counted in UTF-16
    // units for the checks, which stop at the first failure; what is sent is what was typed.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("tip");      // empty: sent

        // The limits are 12 units for the name and 50 for the description, so these rows sit
        // exactly at each limit.
        const QString twelve = QString(12, QChar(u'社'));
        const QString fifty = QString(50, QChar(u'介'));
        const QString ideographicSpace(1, QChar(0x3000));
        QTest::newRow("12 and 50 units") << twelve << fifty << QString();
        QTest::newRow("13 units") << twelve + "a" << fifty << "社团名字不能超过12个字符";
        QTest::newRow("51 units") << twelve << fifty + "b" << "社团介绍不能超出50个字符";
        // Seven emoji are 14 UTF-16 units, over the name's limit of 12 even though only seven
        // characters show.
        QTest::newRow("surrogate pairs count two") << QString("😀").repeated(7) << "x" << "社团名字不能超过12个字符";
        // U+3000, space and tab are trimmed before counting, so the padded name still counts 12.
        QTest::newRow("padded 12") << ideographicSpace + " \t" + twelve + ideographicSpace << " 好 " << QString();
        QTest::newRow("blank name") << ideographicSpace + "\t " << "介绍" << "社团名字不能为空";
        QTest::newRow("blank description") << "社" << QString("\t") + ideographicSpace << "请输入社团介绍";
        // Line breaks are not trimmed, so a description of two line breaks is not blank.
        QTest::newRow("line breaks only") << "社" << "\n\n" << QString();
        QTest::newRow("both empty") << "" << "" << "社团名字不能为空";
        // Both blank checks run before either length check, and the name is checked before the
        // description.
        QTest::newRow("empty description before long name") << twelve + "a" << "" << "请输入社团介绍";
        QTest::newRow("long name before long description") << twelve + "a" << fifty + "b" << "社团名字不能超过12个字符";
    }

    void saveChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, tip);
        m_bench.server.setReply(kUpdate, FakeReply::envelope(QJsonObject()));
        // QPointer is used because a successful save pops the board off the navigation root.
        QPointer<PublicIntroBoard> board = open(account(kMe));
        board->fieldName()->setText(name);
        board->textIntro()->setText(description);
        board->btnDone()->click();
        if (!tip.isEmpty()) {
            QCOMPARE(AccountBench::tip(), tip);
            AccountBench::waitForReplies(board);
            QCOMPARE(m_bench.server.requestCount(kUpdate), 0);
            return;
        }
        QTRY_COMPARE(AccountBench::tip(), QStringLiteral("更新成功"));
        QTRY_VERIFY(m_bench.root->top() != board);
        const RecordedRequest request = m_bench.server.requests(kUpdate).first();
        // The untrimmed text is sent, with the logged-in user's id and the account id 42.
        QCOMPARE(request.form, (Fields{{"id", kMe}, {"name", name}, {"description", description}, {"publicOrgId", "42"}}));
        QCOMPARE(request.header("sessionId"), QByteArray("S-1"));
    }

    void refusedSaveStays()
    {
        m_bench.server.setReply(kUpdate, FakeReply::failure(1, "不允许"));
        PublicIntroBoard *board = open(account(kMe));
        board->btnDone()->click();
        AccountBench::waitForReplies(board);
        QCOMPARE(m_bench.root->top(), board);
        // A refused save keeps the board on top and shows no tip.
        QCOMPARE(AccountBench::tip(), QString());
    }

    void followButtonChangesOver()
    {
        // Follow sends fansType 1 and unfollow sends fansType 2, and the button's title follows
        // each successful reply.
        m_bench.server.setReply(kFans, FakeReply::envelope(QJsonObject()));
        PublicIntroBoard *board = open(account("20000", "0"));
        board->btnDone()->click();
        QTRY_COMPARE(AccountBench::tip(), QStringLiteral("关注成功"));
        QCOMPARE(board->btnDone()->title(), PublicIntroBoard::kUnfollowTitle);
        board->btnDone()->click();
        QTRY_COMPARE(AccountBench::tip(), QStringLiteral("取消关注成功"));
        QCOMPARE(board->btnDone()->title(), PublicIntroBoard::kFollowTitle);

        const QList<RecordedRequest> sent = m_bench.server.requests(kFans);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(0).form, (Fields{{"id", kMe}, {"fansType", "1"}, {"publicOrgId", "42"}}));
        QCOMPARE(sent.at(1).field("fansType"), QStringLiteral("2"));
        // The record keeps what it was handed.
        QVERIFY(!board->dictInfo().flag("inPublicOrgStatus"));
    }

    void refusedFollowChangesNothing()
    {
        m_bench.server.setReply(kFans, FakeReply::failure(1, "失败"));
        PublicIntroBoard *board = open(account("20000", "1"));
        board->btnDone()->click();
        AccountBench::waitForReplies(board);
        // The refused unfollow leaves the title showing Unfollow.
        QCOMPARE(board->btnDone()->title(), PublicIntroBoard::kUnfollowTitle);
        QCOMPARE(AccountBench::tip(), QString());
    }

    void logoIsUploadedAtMost640Wide_data()
    {
        QTest::addColumn<QSize>("picked");
        QTest::addColumn<QSize>("sent");
        // Pictures wider than 640 are scaled to 640 wide with their aspect kept: 1280 x 960
        // becomes 640 x 480. A 600-wide picture is sent at its own size.
        QTest::newRow("600 wide") << QSize(600, 900) << QSize(600, 900);
        QTest::newRow("1280 wide") << QSize(1280, 960) << QSize(640, 480);
    }

    void logoIsUploadedAtMost640Wide()
    {
        QFETCH(QSize, picked);
        QFETCH(QSize, sent);
        m_bench.server.setReply(kUpload, FakeReply::envelope(QJsonObject{{"id", "9"}, {"url", "http://img.example/new.png"}}));
        m_bench.server.setReply(kUpdate, FakeReply::envelope(QJsonObject()));
        PublicIntroBoard *board = open(account(kMe));
        // The next pick returns this picture. choose(1) takes the second choice on the sheet.
        PhotoPicker::scriptNextPick(picture(picked.width(), picked.height()));
        board->avatar()->findChild<SignalButton *>()->click();
        ChoiceSheet *sheet = ChoiceSheet::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QStringLiteral("请选择操作"));
        QCOMPARE(sheet->choiceTitles(), (QStringList{"拍照", "从相册选择"}));
        sheet->choose(1);
        // The upload reply's url replaces picUrl, while the avatar shows the picked picture with
        // no remote URL.
        QTRY_COMPARE(board->dictInfo().text("picUrl"), QStringLiteral("http://img.example/new.png"));
        QVERIFY(board->avatar()->imageUrl().isEmpty());   // the picked picture shows

        const RecordedRequest upload = m_bench.server.requests(kUpload).first();
        QCOMPARE(upload.field("bisType"), QStringLiteral("2"));
        QCOMPARE(upload.field("publicOrgId"), QStringLiteral("42"));
        // The uploaded bytes are wrapped in a buffer so QImageReader can read the image's size.
        // The const_cast only makes the buffer accept the bytes; they are only read.
        QBuffer bytes(const_cast<QByteArray *>(&upload.files.first().bytes));
        QCOMPARE(QImageReader(&bytes).size(), sent);

        board->btnDone()->click();
        QTRY_COMPARE(m_bench.server.requestCount(kUpdate), 1);
        // A save after the upload sends the same four fields, with nothing for the picture.
        QCOMPARE(m_bench.server.requests(kUpdate).first().fieldNames(),
                 (QStringList{"id", "name", "description", "publicOrgId"}));
    }

private:
    // The record is set before the push, so the board already holds it when the bench shows it.
    PublicIntroBoard *open(const QJsonObject &record)
    {
        auto *board = new PublicIntroBoard;
        board->setDictInfo(Record(record));
        return m_bench.push(board);
    }

    TestHome m_home;
    AccountBench m_bench;
};

QTEST_MAIN(TestPublicIntroBoard)
#include "tst_publicintroboard.moc"
