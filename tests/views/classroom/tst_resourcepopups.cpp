/*
 * Tests ResourcePopups against the fake server of a ClassroomBench. owner() pushes a new Screen
 * whose signals of the owner's class are passed to ResourcePopups::handle, so a popup's close
 * comes back through handle. init points the school's video server at the fake server and seeds
 * replies for the handout file, the menu, the playback addresses and the credits path. cleanup
 * dismisses every modal layer, pops back to the first screen, empties the file cache and clears
 * recorded requests, so each test counts requests and downloads from zero. lessons() and
 * handouts() give one-row lists that point back at the fake server.
 */
#include "core/CourseRecords.h"
#include "core/SessionRecords.h"
#include "platform/AlertPopup.h"
#include "platform/AudioOutput.h"
#include "platform/DocumentPreview.h"
#include "platform/FileCache.h"
#include "platform/HttpClient.h"
#include "platform/ModalLayer.h"
#include "platform/TextLabel.h"
#include "platform/TipsCenter.h"
#include "platform/UserDefaults.h"
#include "support/TestDocuments.h"
#include "support/TestHome.h"
#include "views/classroom/ClassroomBench.h"
#include "views/classroom/DownloadPopupCell.h"
#include "views/classroom/DownloadPopupView.h"
#include "views/classroom/PreviewDataSource.h"
#include "views/classroom/ResourcePopups.h"
#include "widgets/BaseButton.h"

#include <QDir>
#include <QJsonArray>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>

namespace {

// The menu path sits under video/, the folder init gives the school as its video server, so menu
// requests for lessons land here.
const QString kMenu = QStringLiteral("video/webservices/app_kvro.shtml");
// Served with m_pdf in init; handouts() lists it as its one row's resUrl.
const QString kFile = QStringLiteral("files/handout.pdf");
// The playback screen asks for its addresses as it opens; left unanswered, it stays open to be seen.
const QString kPlaybackAddresses = QStringLiteral("master/app/playback/get_playback_urls.action");

using Owner = ResourcePopups::Owner;

} // namespace

// The owner's side of the resources popup: showing and closing popups, the document preview and the
// hand-over to the playback screen.
class TestResourcePopups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_bench.isReady());
        AudioOutput::useNullSink();
    }

    void init()
    {
        SchoolRecord school = Session::school();
        // Only the school's veURL changes here; aLessonWithoutAPlayableMenuOpensNothing overrides
        // it again in one of its rows.
        school.set("veURL", m_bench.server.url(QStringLiteral("video/")));
        Session::setSchool(school);
        m_bench.server.setReply(kFile, TestDocuments::reply(m_pdf));
        // One menu entry of menu_type 3, which aLessonIsHandedToThePlaybackScreen expects to reach
        // the playback screen as its videoType.
        m_bench.server.setReply(kMenu, FakeReply::envelope(QJsonArray{QJsonObject{{"menu_type", "3"}}}));
        m_bench.server.setReply(kPlaybackAddresses, FakeReply::envelope(QJsonValue()).delayed(60000));
        m_bench.server.setReply(ClassroomBench::path(DownloadPopupCell::kCreditsPath), FakeReply::envelope(QJsonValue()));
        // The opener set here does nothing and returns true; cleanup sets an empty one back.
        DocumentPreview::setDesktopOpenerForTesting([](const QUrl &) { return true; });
    }

    void cleanup()
    {
        // Layers are dismissed from the top down until none is left, so stacked previews and
        // playback screens all go.
        while (ModalLayer *layer = ModalLayer::topOf(m_bench.window.get()))
            layer->dismiss(false);
        m_bench.root->popToFirst(false);
        // The wait gives any dismissal that finishes later time to leave the window before the
        // next test looks for layers.
        QTRY_VERIFY(!ModalLayer::topOf(m_bench.window.get()));
        DocumentPreview::setDesktopOpenerForTesting({});
        TipsCenter::instance().dismissTips();
        // Removing the cache folder makes the next test download the handout again, which the
        // single-request check in aDownloadedHandoutOpensInThePreview depends on.
        QDir(FileCache::instance().folder()).removeRecursively();
        // Request counts and recorded forms start empty for each test.
        m_bench.server.clearRequests();
    }

    void aPopupCoversTheOwnersScreenArea_data()
    {
        QTest::addColumn<Owner>("kind");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("isCurriculum");
        QTest::addColumn<bool>("isMyClass");
        // MyClass popups sit 40 pixels higher than the others; all three are 320 by 504.
        QTest::newRow("lecture screen") << Owner::ClassDetail << 0 << false << false;
        QTest::newRow("teacher's page") << Owner::Curriculum << 0 << true << false;
        QTest::newRow("my courses") << Owner::MyClass << -40 << true << true;
    }

    void aPopupCoversTheOwnersScreenArea()
    {
        QFETCH(Owner, kind);
        QFETCH(int, y);
        QFETCH(bool, isCurriculum);
        QFETCH(bool, isMyClass);
        ResourcePopups *popups = owner(kind);
        DownloadPopupView *popup = popups->show(false, lessons());
        // The popup is a child of the owner's parent, the Screen that owner() made, so it covers
        // that screen's area.
        QCOMPARE(popup->parentWidget(), popups->parent());
        QCOMPARE(popup->geometry(), QRect(0, y, 320, 504));
        QCOMPARE(popup->isCurriculum(), isCurriculum);
        QCOMPARE(popup->isMyClass(), isMyClass);
        QVERIFY(!popup->isVideo());
        QVERIFY(popup->isVisible());
        QCOMPARE(popups->downloadPopupView(), popup);
        // Showing handouts creates no lessons popup.
        QVERIFY(!popups->videoPopupView());
        // Its own close reaches its owner.
        popup->closeButton()->click();
        QTRY_VERIFY(!popups->downloadPopupView());
    }

    // The list request of each owner and kind: the lecture's course and id go; the reply opens the
    // popup of its kind, and only the lecture screen's handouts name the teacher for the download;
    // an empty list opens nothing and says so.
    void aListRequestOpensItsPopup_data()
    {
        QTest::addColumn<Owner>("kind");
        QTest::addColumn<bool>("isVideo");
        QTest::addColumn<bool>("namesTeacher");
        QTest::addColumn<QString>("nothingTip");
        QTest::newRow("lecture screen, lessons") << Owner::ClassDetail << true << false << QStringLiteral("此讲暂时没有轻课件");
        QTest::newRow("lecture screen, handouts") << Owner::ClassDetail << false << true
                                                  << QStringLiteral("此讲暂时没有课件可供下载");
        QTest::newRow("my courses, lessons") << Owner::MyClass << true << false << QStringLiteral("此讲暂时没有轻课件");
        QTest::newRow("teacher's page, handouts") << Owner::Curriculum << false << false
                                                  << QStringLiteral("此讲暂时没有课件可供下载");
    }

    void aListRequestOpensItsPopup()
    {
        QFETCH(Owner, kind);
        QFETCH(bool, isVideo);
        QFETCH(bool, namesTeacher);
        QFETCH(QString, nothingTip);
        // The saved teachers record is cleared first, so only this request could have written
        // teacherId.
        UserDefaults::instance().remove(SessionKeys::teachers);
        // Lessons and handouts come from different paths, and the reply on the chosen one opens
        // the popup of that kind.
        const QString path = ClassroomBench::path(isVideo ? ResourcePopups::kVideosPath : ResourcePopups::kHandoutsPath);
        Record lecture;
        lecture.set("id", "301");
        lecture.set("courseId", "12");
        lecture.set("teacherId", "88");

        ResourcePopups *popups = owner(kind);
        m_bench.server.setReply(path, FakeReply::envelope(isVideo ? lessons().toJson() : handouts().toJson()));
        popups->request(isVideo, lecture);
        QTRY_VERIFY(isVideo ? popups->videoPopupView() : popups->downloadPopupView());
        // The form's id is 1024, not the lecture's; the lecture's own id goes as courseSchedId and
        // its courseId as courseId.
        QCOMPARE(m_bench.server.requests(path).value(0).form,
                 (QList<QPair<QString, QString>>{{"id", "1024"}, {"courseId", "12"}, {"courseSchedId", "301"}}));
        // Only the lecture screen's handout list stores the lecture's teacherId; every other row
        // expects none saved.
        QCOMPARE(UserDefaults::instance().record(SessionKeys::teachers).text(QStringLiteral("teacherId")),
                 namesTeacher ? QStringLiteral("88") : QString());

        // An empty list opens no popup and shows the row's tip instead; the request count proves
        // the second request reached the server.
        m_bench.server.setReply(path, FakeReply::envelope(QJsonArray(), 2));
        popups->request(isVideo, lecture);
        QTRY_COMPARE(TipsCenter::instance().currentText(), nothingTip);
        QCOMPARE(m_bench.server.requests(path).size(), 2);
    }

    void aNewPopupReplacesTheEarlierOfItsKind()
    {
        ResourcePopups *popups = owner(Owner::ClassDetail);
        // QPointer lets the test see the first popup being deleted instead of holding a dangling
        // pointer.
        QPointer<DownloadPopupView> first = popups->show(true, lessons());
        DownloadPopupView *second = popups->show(true, lessons());
        DownloadPopupView *handouts = popups->show(false, lessons());
        // Right after the replacement the first popup is already gone or at least hidden; its
        // deletion may come later, which the QTRY waits for.
        QVERIFY(!first || !first->isVisible());
        QTRY_VERIFY(!first);
        // A lessons popup and a handouts popup are kept side by side; a popup only replaces one of
        // its own kind.
        QCOMPARE(popups->videoPopupView(), second);
        QCOMPARE(popups->downloadPopupView(), handouts);
        QVERIFY(second->isVisible());
    }

    void closeRemovesOnlyThePopupThatSentIt()
    {
        ResourcePopups *popups = owner(Owner::Curriculum);
        QPointer<DownloadPopupView> video = popups->show(true, lessons());
        QPointer<DownloadPopupView> handouts = popups->show(false, lessons());
        // Closing the handouts popup through its own button leaves the lessons popup open.
        handouts->closeButton()->click();
        QTRY_VERIFY(!handouts);
        QVERIFY(video && video->isVisible());

        // A close that no popup sent goes by the kind it names.
        QVERIFY(!popups->handle(UiSignal(ResourcePopups::ownerClass(Owner::ClassDetail), ResourcePopups::CLOSE,
                                         nullptr, true)));
        // A close naming this owner's class is taken, returns true and removes the remaining
        // lessons popup.
        QVERIFY(popups->handle(UiSignal(ResourcePopups::ownerClass(Owner::Curriculum), ResourcePopups::CLOSE,
                                        nullptr, true)));
        QTRY_VERIFY(!video);
    }

    void aDownloadedHandoutOpensInThePreview_data()
    {
        QTest::addColumn<Owner>("kind");
        QTest::addColumn<bool>("ownPresenter");
        QTest::newRow("lecture screen") << Owner::ClassDetail << false;
        QTest::newRow("my courses, on the main screen") << Owner::MyClass << true;
    }

    void aDownloadedHandoutOpensInThePreview()
    {
        QFETCH(Owner, kind);
        QFETCH(bool, ownPresenter);
        ResourcePopups *popups = owner(kind);
        // Without a presenter set, the preview is expected over the top screen, the one owner()
        // pushed; the MyClass row sets a presenter function that returns the first screen instead.
        Screen *presenter = ownPresenter ? m_bench.root->first() : m_bench.root->top();
        if (ownPresenter)
            popups->setPresenter([presenter] { return presenter; });
        DownloadPopupView *popup = popups->show(false, handouts());
        // Selecting the row first downloads the file; the status text changes once the file is
        // saved.
        popup->myTableView()->selectRow(0);
        QTRY_COMPARE(popup->cell(0)->status()->text(), QStringLiteral("已下载"));
        QCOMPARE(m_bench.server.requestCount(kFile), 1);

        // Opening twice checks that the preview, its shared data source and the cached file all
        // work again after a close.
        for (int time = 0; time < 2; ++time) {
            popup->myTableView()->selectRow(0);
            ModalLayer *layer = ModalLayer::topOf(m_bench.window.get());
            QVERIFY(layer);
            QCOMPARE(layer->presenter(), presenter);
            auto *preview = qobject_cast<DocumentPreview *>(layer->content());
            QVERIFY(preview);
            QCOMPARE(preview->dataSource(), popups->dataSource());
            // The cache key is the row's name joined to its resExtName.
            QCOMPARE(popups->dataSource()->path(), FileCache::instance().pathForKey(QStringLiteral("第一讲.pdf")));
            QCOMPARE(preview->title(), QStringLiteral("第一讲.pdf"));
            QTRY_COMPARE(preview->pdfDocument()->status(), QPdfDocument::Status::Ready);
            // The preview must load the served document fully, all three of its expected pages.
            QCOMPARE(preview->pdfDocument()->pageCount(), 3);
            preview->closeButton()->click();
            QTRY_VERIFY(!ModalLayer::topOf(m_bench.window.get()));
        }
        // Both previews read the cached copy, so the server still saw only one request.
        QCOMPARE(m_bench.server.requestCount(kFile), 1);
        QVERIFY(popup->isVisible());
    }

    void aLessonIsHandedToThePlaybackScreen()
    {
        ResourcePopups *popups = owner(Owner::ClassDetail);
        DownloadPopupView *popup = popups->show(true, lessons());
        // Selecting a lesson first asks the school's video server for its menu, hence the wait
        // before the layer appears.
        popup->myTableView()->selectRow(0);
        QTRY_VERIFY(ModalLayer::topOf(m_bench.window.get()));
        ModalLayer *layer = ModalLayer::topOf(m_bench.window.get());
        QCOMPARE(layer->presenter(), m_bench.root->top());
        QWidget *playback = layer->content();
        // The playback screen is recognised by class name, and its properties carry the row's
        // uuid, masterUrl and veUrl and the menu's menu_type.
        QCOMPARE(playback->metaObject()->className(), "QVPlaybackCourseViewController");
        QCOMPARE(playback->property("course_id").toString(), QStringLiteral("lesson-1"));
        QCOMPARE(playback->property("schoolServerAddress").toString(), m_bench.server.url(QStringLiteral("master/")));
        QCOMPARE(playback->property("veServerAddress").toString(), m_bench.server.url(QStringLiteral("lessons/")));
        QCOMPARE(playback->property("videoType").toString(), QStringLiteral("3"));

        const RecordedRequest menu = m_bench.server.requests(kMenu).first();
        // The menu call is a POST with method=getMenu in the query and nothing in the body.
        QCOMPARE(menu.method, QByteArray("POST"));
        QCOMPARE(menu.query.toString(), QStringLiteral("method=getMenu"));
        QVERIFY(menu.form.isEmpty());
        // The lessons popup stays open under the playback screen.
        QVERIFY(popup->isVisible());
    }

    void aLessonWithoutAPlayableMenuOpensNothing_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("veURL");
        QTest::addColumn<QString>("lessonField");
        QTest::addColumn<QString>("lessonValue");
        QTest::addColumn<bool>("asked");
        const FakeReply menu = FakeReply::envelope(QJsonArray{QJsonObject{{"menu_type", "3"}}});
        // The first three rows reach the server but get no usable menu; the last three are refused
        // before any request, because an address is not a web address or is empty.
        QTest::newRow("STATUS 1") << FakeReply::failure(1, QStringLiteral("无")) << QString() << QString() << QString() << true;
        QTest::newRow("empty menu") << FakeReply::envelope(QJsonArray()) << QString() << QString() << QString() << true;
        QTest::newRow("transport failure") << FakeReply::dropped() << QString() << QString() << QString() << true;
        QTest::newRow("school video server not on the web") << menu << "ftp://127.0.0.1/video/" << QString() << QString() << false;
        QTest::newRow("lesson's video server a file") << menu << QString() << "veUrl" << "file:///tmp/" << false;
        QTest::newRow("lesson's list server empty") << menu << QString() << "masterUrl" << "" << false;
    }

    void aLessonWithoutAPlayableMenuOpensNothing()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, veURL);
        QFETCH(QString, lessonField);
        QFETCH(QString, lessonValue);
        QFETCH(bool, asked);
        m_bench.server.setReply(kMenu, reply);
        if (!veURL.isEmpty()) {
            SchoolRecord school = Session::school();
            school.set("veURL", veURL);
            Session::setSchool(school);
        }
        RecordList rows = lessons();
        // Only the first row's record is changed, the one selected below.
        if (!lessonField.isEmpty())
            rows.at(0).set(lessonField, lessonValue);
        ResourcePopups *popups = owner(Owner::ClassDetail);
        popups->show(true, rows)->myTableView()->selectRow(0);
        // A dropped connection is asked twice: the network layer resends once.
        QTRY_COMPARE(m_bench.server.requestCount(kMenu) > 0, asked);
        // Every HttpClient the owner made for the menu must be gone once the answer is handled,
        // whatever the outcome.
        QTRY_VERIFY(popups->findChildren<HttpClient *>().isEmpty());
        QVERIFY(!ModalLayer::topOf(m_bench.window.get()));
        QVERIFY(!AlertPopup::current());
        QCOMPARE(TipsCenter::instance().currentText(), QString());
    }

private:
    ResourcePopups *owner(Owner kind)
    {
        // Each call pushes a new screen, so a test may hold several owners; cleanup's popToFirst
        // removes them all.
        auto *screen = new Screen;
        auto *popups = new ResourcePopups(screen, kind);
        // Only signals of this owner's class reach handle, which is how a popup's close finds its
        // owner.
        screen->onSignals(ResourcePopups::ownerClass(kind), [popups](const UiSignal &signal) { popups->handle(signal); });
        m_bench.root->push(screen, false);
        return popups;
    }

    RecordList lessons() const
    {
        // One mp4 lesson whose list and video servers both point back at the fake server.
        return RecordList(QJsonArray{QJsonObject{{"name", "第一讲"}, {"resExtName", "mp4"}, {"uuid", "lesson-1"},
                                                 {"masterUrl", m_bench.server.url(QStringLiteral("master/"))},
                                                 {"veUrl", m_bench.server.url(QStringLiteral("lessons/"))}}});
    }

    RecordList handouts() const
    {
        // One pdf handout with the lesson's name, downloadable from kFile.
        return RecordList(QJsonArray{QJsonObject{{"name", "第一讲"}, {"resExtName", "pdf"},
                                                 {"resUrl", m_bench.server.url(kFile)}}});
    }

    // Declared before the bench, so it is built before the bench and destroyed after it.
    TestHome m_home;
    ClassroomBench m_bench;
    // The PDF bytes that init serves at kFile.
    QByteArray m_pdf = TestDocuments::pdf();
};

QTEST_MAIN(TestResourcePopups)
#include "tst_resourcepopups.moc"
