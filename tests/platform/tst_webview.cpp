#include "platform/WebView.h"
#include "support/FakeHttpServer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

namespace {

// Which of the named libraries this process has mapped.
bool mapsLibrary(const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace

// The web engine lives in a module of its own that the first page loads. Run on the X11 platform
// (under a virtual X server in CI) and, as CI does, as root without the sandbox variable: the cases
// where a late-loaded engine has crashed or ended the whole program.
class TestWebView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_server.setReply(QStringLiteral("page.html"),
                          FakeReply::json("<html><head><title>rules</title></head><body>rules</body></html>")
                              .withContentType("text/html; charset=utf-8"));
    }

    void firstPageLoadsTheEngineAndShows()
    {
        QVERIFY2(!mapsLibrary("libQt6WebEngineCore"), "the engine is mapped before any page opened");
        const bool rootWithSandbox = ::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");

        QWidget window;
        window.resize(320, 568);
        auto *view = new WebView(&window);
        view->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QSignalSpy loaded(view, &WebView::loadFinished);
        view->load(QUrl(m_server.url(QStringLiteral("page.html"))));
        QVERIFY(view->engineView());
        QVERIFY(mapsLibrary("libQt6WebEngineCore"));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(view->url(), QUrl(m_server.url(QStringLiteral("page.html"))));
        QTRY_COMPARE_WITH_TIMEOUT(view->engineView()->property("title").toString(), QStringLiteral("rules"), 10000);
        if (rootWithSandbox)
            QVERIFY(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));

        // A second view reuses the loaded engine.
        WebView second;
        QSignalSpy secondLoaded(&second, &WebView::loadFinished);
        second.resize(320, 568);
        second.show();
        second.load(QUrl(m_server.url(QStringLiteral("page.html"))));
        QTRY_COMPARE_WITH_TIMEOUT(secondLoaded.size(), 1, 30000);
        QCOMPARE(secondLoaded.first().first().toBool(), true);
    }

private:
    FakeHttpServer m_server;
};

QTEST_MAIN(TestWebView)
#include "tst_webview.moc"
