/*
 * Tests PostImage, which uploads its pictures one at a time to the school's upload action on a
 * FakeHttpServer and reports to its delegate once per run. Owner records the ids of each success
 * and counts failures. uploadedWidth decodes the JPEG that was sent to tell pictures apart by
 * width. A failed picture raises an AlertPopup that offers cancel or retry. Each test starts from
 * reloaded defaults, a school service at this server, no sign-in and a new PhoneWindow.
 */
#include "core/PostImage.h"
#include "core/Session.h"
#include "platform/AlertPopup.h"
#include "platform/UserDefaults.h"

#include "support/FakeHttpServer.h"
#include "support/PhoneWindow.h"
#include "support/TestHome.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

// Path the uploader posts to under the school service URL set in init.
const QString kUploadPath = QStringLiteral("school/app/common/upload_pic.action");

// An owner that keeps what it heard.
class Owner : public QObject, public PostImageDelegate
{
public:
    void uploadImageSuccess(const QList<UploadResult> &results) override
    {
        QStringList ids;
        for (const UploadResult &result : results)
            ids.append(result.id());
        successes.append(ids);
    }
    void uploadImageFailed() override { ++failures; }

    QList<QStringList> successes;
    int failures = 0;
};

// Pictures told apart by their width once they come back out of the JPEG.
QImage picture(int width)
{
    QImage image(width, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

int uploadedWidth(const RecordedRequest &request)
{
    // -1 marks a request with no file. Only the width tells pictures apart, since every picture is
    // 8 high.
    return request.files.isEmpty() ? -1 : QImage::fromData(request.files.first().bytes, "JPEG").width();
}

// Every part of the multipart body by name, files included, in the order sent.
QStringList partNames(const RecordedRequest &request)
{
    QStringList names;
    // Static, so the pattern is built once. The body is read as Latin-1, which keeps the ASCII
    // part headers intact.
    static const QRegularExpression name(QStringLiteral("Content-Disposition: form-data; name=\"([^\"]*)\""));
    for (auto it = name.globalMatch(QString::fromLatin1(request.body)); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

FakeReply uploaded(const QString &id)
{
    // A success envelope whose id is what Owner collects.
    return FakeReply::envelope(QJsonObject{{"id", id}, {"url", "http://pics.example/" + id + ".jpg"}});
}

} // namespace

class TestPostImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
    }

    void init()
    {
        // Tests that need a session sign in themselves, after this reset signs out.
        m_server.clearRequests();
        UserDefaults::instance().reload();
        Record school;
        school.set("schoolServiceURL", m_server.url("school/"));
        Session::setSchool(school);
        Session::setHasLogin(false);
        m_window = std::make_unique<PhoneWindow>();
    }

    void cleanup()
    {
        // Each open alert is answered with button 0, cancel in the retry alert, before the window
        // goes.
        while (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        m_window.reset();
    }

    void failedPictureIsRetriedAndResultsKeepPictureOrder_data()
    {
        QTest::addColumn<QList<FakeReply>>("failure");
        QTest::newRow("server failure") << QList<FakeReply>{FakeReply::failure(1, "busy")};
        QTest::newRow("nothing found") << QList<FakeReply>{FakeReply::failure(2, "")};
        QTest::newRow("http 500") << QList<FakeReply>{FakeReply::httpStatus(500)};
        // Two drops are queued so that a resend of the same picture, if made, also meets a drop
        // before the alert.
        QTest::newRow("connection dropped") << QList<FakeReply>{FakeReply::dropped(), FakeReply::dropped()};
        // STATUS 0 without a result gives no id, and this test expects it to be retried like any
        // other failure.
        QTest::newRow("success without result") << QList<FakeReply>{FakeReply::json(QByteArray(R"({"STATUS":"0"})"))};
    }

    void failedPictureIsRetriedAndResultsKeepPictureOrder()
    {
        QFETCH(QList<FakeReply>, failure);
        Record user;
        user.set("id", "42");
        user.set("sessionId", "S-secret");
        Session::setUserInfo(user);
        Session::setHasLogin(true);
        m_server.enqueueReply(kUploadPath, uploaded("p1"));
        for (const FakeReply &reply : failure)
            m_server.enqueueReply(kUploadPath, reply);
        m_server.enqueueReply(kUploadPath, uploaded("p2"));
        m_server.enqueueReply(kUploadPath, uploaded("p3"));

        Owner owner;
        PostImage uploader;
        // The type becomes bisType, the account id becomes publicOrgId and the signed-in user id
        // becomes id in each request, as checked below.
        uploader.setType(3);
        Record account;
        account.set("id", 77);
        uploader.setDictInfo(account);
        uploader.setMainCtrl(&owner);
        uploader.setArrayImages({picture(10), picture(20), picture(30)});
        uploader.postImages();

        QTRY_VERIFY(AlertPopup::current());
        AlertPopup *alert = AlertPopup::current();
        QCOMPARE(alert->title(), QString());
        QCOMPARE(alert->message(), QStringLiteral("上传图片失败，是否重试？"));
        QCOMPARE(alert->buttonTitles(), (QStringList{"取消", "重试"}));
        // Index 1: the first picture is done and the second is the one that failed.
        QCOMPARE(uploader.currentPostIndex(), 1);
        // Button 1 is retry, which resends the failed picture and then goes on.
        alert->answer(1);

        QTRY_COMPARE(owner.successes.size(), 1);
        QCOMPARE(owner.successes.first(), (QStringList{"p1", "p2", "p3"}));
        QCOMPARE(owner.failures, 0);
        QCOMPARE(AlertPopup::current(), nullptr);

        const QList<RecordedRequest> requests = m_server.requests(kUploadPath);
        // The first, second-to-last and last requests carry pictures 10, 20 and 30. Any failed
        // tries of picture 20 sit between the first and the second-to-last.
        QCOMPARE(uploadedWidth(requests.first()), 10);
        QCOMPARE(uploadedWidth(requests.at(requests.size() - 2)), 20);
        QCOMPARE(uploadedWidth(requests.last()), 30);
        for (const RecordedRequest &request : requests) {
            // The part order is fixed: purpose, file, account, user.
            QCOMPARE(partNames(request), (QStringList{"bisType", "file", "publicOrgId", "id"}));
            QCOMPARE(request.field("bisType"), QStringLiteral("3"));
            QCOMPARE(request.field("publicOrgId"), QStringLiteral("77"));
            QCOMPARE(request.field("id"), QStringLiteral("42"));
            QCOMPARE(request.header("sessionId"), QByteArray("S-secret"));
            QCOMPARE(request.files.first().contentType, QByteArray("image/jpeg"));
        }
    }

    void cancelledRunResumesAtTheFailedPicture()
    {
        m_server.enqueueReply(kUploadPath, uploaded("p1"));
        m_server.enqueueReply(kUploadPath, FakeReply::failure(1, "busy"));
        // Once the queued replies run out, every upload gets this same answer.
        m_server.setReply(kUploadPath, uploaded("again"));

        Owner owner;
        PostImage uploader;
        uploader.setType(4);
        uploader.setMainCtrl(&owner);
        uploader.setArrayImages({picture(10), picture(20), picture(30)});
        uploader.postImages();
        QTRY_VERIFY(AlertPopup::current());
        // Cancel reports one failure and keeps p1, so the next postImages resumes at picture 20.
        AlertPopup::current()->answer(0);
        QCOMPARE(owner.failures, 1);
        QVERIFY(owner.successes.isEmpty());

        uploader.postImages();
        QTRY_COMPARE(owner.successes.size(), 1);
        QCOMPARE(owner.successes.first(), (QStringList{"p1", "again", "again"}));
        const QList<RecordedRequest> requests = m_server.requests(kUploadPath);
        // Four requests: p1, the failed picture 20, then picture 20 again and picture 30.
        QCOMPARE(requests.size(), 4);
        QCOMPARE(uploadedWidth(requests.at(2)), 20);
        QCOMPARE(uploadedWidth(requests.at(3)), 30);
        // Not signed in, no account: the picture and its purpose only.
        QCOMPARE(partNames(requests.first()), (QStringList{"bisType", "file"}));
        QVERIFY(requests.first().header("sessionId").isEmpty());
    }

    void reusedUploaderStartsEachRunAfresh()
    {
        m_server.setReply(kUploadPath, uploaded("x"));
        Owner owner;
        PostImage uploader;
        uploader.setMainCtrl(&owner);
        uploader.setArrayImages({picture(10), picture(20)});
        uploader.postImages();
        QTRY_COMPARE(owner.successes.size(), 1);

        // A new list: only its picture goes, and only its result comes back.
        m_server.clearRequests();
        uploader.setArrayImages({picture(40)});
        uploader.postImages();
        QTRY_COMPARE(owner.successes.size(), 2);
        QCOMPARE(owner.successes.last(), QStringList{"x"});
        QCOMPARE(m_server.requestCount(kUploadPath), 1);
        QCOMPARE(uploadedWidth(m_server.requests(kUploadPath).first()), 40);

        // The same list again after a finished run: uploaded afresh, not appended to.
        uploader.postImages();
        QTRY_COMPARE(owner.successes.size(), 3);
        QCOMPARE(owner.successes.last(), QStringList{"x"});

        // A new list while a picture is on its way: the old run's answer, due first, is dropped.
        m_server.setReply(kUploadPath, uploaded("late").delayed(100));
        uploader.setArrayImages({picture(10)});
        uploader.postImages();
        // This waits until the first run's request is out, so the new list replaces it while it is
        // in flight. Its 100 ms answer comes before the 300 ms one, yet no owner hears it.
        QTRY_COMPARE(m_server.requestCount(kUploadPath), 3);
        m_server.setReply(kUploadPath, uploaded("new").delayed(300));
        uploader.setArrayImages({picture(50)});
        uploader.postImages();
        QTRY_COMPARE(owner.successes.size(), 4);
        QCOMPARE(owner.successes.last(), QStringList{"new"});
    }

    void emptyListSucceedsWithNoResults()
    {
        Owner owner;
        PostImage uploader;
        uploader.setMainCtrl(&owner);
        uploader.setArrayImages({});
        uploader.postImages();
        // An empty list reports one success with no results at once and sends nothing.
        QCOMPARE(owner.successes, QList<QStringList>{QStringList()});
        QCOMPARE(m_server.requests().size(), 0);
    }

    void goneOwnerIsNeverCalled_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("success") << uploaded("p1").delayed(200);
        QTest::newRow("failure") << FakeReply::failure(1, "busy").delayed(200);
    }

    void goneOwnerIsNeverCalled()
    {
        QFETCH(FakeReply, reply);
        m_server.setReply(kUploadPath, reply);
        // Static so the local struct's overrides reach it without a capture; reset for each row.
        static int heard = 0;
        heard = 0;
        struct Counting : Owner
        {
            void uploadImageSuccess(const QList<UploadResult> &) override { ++heard; }
            void uploadImageFailed() override { ++heard; }
        };
        auto *owner = new Counting;
        PostImage uploader;
        uploader.setMainCtrl(owner);
        uploader.setArrayImages({picture(10)});
        uploader.postImages();
        QTRY_COMPARE(m_server.requestCount(kUploadPath), 1);
        delete owner;
        // Waits after the owner is deleted until the run ends, or until a failed reply has raised
        // its alert.
        QTRY_VERIFY(!uploader.isBusy() || AlertPopup::current());
        if (AlertPopup *alert = AlertPopup::current())
            alert->answer(0);
        // Neither success nor failure reached the deleted owner.
        QCOMPARE(heard, 0);
    }

private:
    TestHome m_home;
    FakeHttpServer m_server;
    // Held by pointer so that init builds a new window and cleanup destroys it for each test.
    std::unique_ptr<PhoneWindow> m_window;
};

QTEST_MAIN(TestPostImage)
#include "tst_postimage.moc"
