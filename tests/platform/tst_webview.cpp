#include "platform/NavBar.h"
#include "platform/OverlayLayer.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "platform/WebView.h"
#include "support/FakeHttpServer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

// Which of the named libraries this process has mapped.
bool mapsLibrary(const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

FakeReply html(const QByteArray &title, const QByteArray &body = {})
{
    return FakeReply::json("<html><head><title>" + title + "</title></head><body style=\"margin:0\">" + body
                           + "</body></html>")
        .withContentType("text/html; charset=utf-8");
}

// Stands in for the desktop's handler of a scheme: what a page would start outside the program.
class DesktopHandler : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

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
        m_server.setReply(QStringLiteral("second.html"), html("second"));
        // A link over the whole page, so that a tap anywhere is the user's own navigation.
        m_server.setReply(QStringLiteral("launch.html"),
                          html("launch", "<a href=\"kelvaro-probe://start\" onclick=\"document.title='tapped'\" "
                                         "style=\"display:block;width:100%;height:100vh\">start</a>"));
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
        // The window the user sees stays the same one: the engine's view is drawn into it as it is, not
        // into a window made anew for it (a black flash, and on X11 a new window id).
        const WId shownId = window.winId();
        const QWindow *shownWindow = window.windowHandle();

        QSignalSpy loaded(view, &WebView::loadFinished);
        view->load(QUrl(m_server.url(QStringLiteral("page.html"))));
        QVERIFY(view->engineView());
        QVERIFY(mapsLibrary("libQt6WebEngineCore"));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(view->url(), QUrl(m_server.url(QStringLiteral("page.html"))));
        QTRY_COMPARE_WITH_TIMEOUT(view->engineView()->property("title").toString(), QStringLiteral("rules"), 10000);
        QCOMPARE(window.windowHandle(), shownWindow);
        QCOMPARE(window.winId(), shownId);
        int shownWindows = 0;
        for (const QWindow *each : QGuiApplication::topLevelWindows())
            shownWindows += each->isVisible() ? 1 : 0;
        QCOMPARE(shownWindows, 1);
        if (rootWithSandbox)
            QVERIFY(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"));
    }

    // A page the server lets keep for an hour is still fetched anew when it is opened again, as the
    // test screen opens the next test: the page shown is the server's current one, and the load that
    // follows the emptying of the cache completes.
    void pagesAreFetchedAfreshEachTime()
    {
        const QString path = QStringLiteral("kept.html");
        FakeReply first = html("first");
        first.extraHeaders.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=3600")));
        m_server.setReply(path, first);
        WebView view;
        view.resize(320, 568);
        view.show();
        QSignalSpy loaded(&view, &WebView::loadFinished);
        view.clearHttpCache();
        view.load(QUrl(m_server.url(path)));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);

        FakeReply second = html("second");
        second.extraHeaders.append(qMakePair(QByteArray("Cache-Control"), QByteArray("max-age=3600")));
        m_server.setReply(path, second);
        view.load(QUrl(m_server.url(QStringLiteral("page.html"))));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 2, 30000);
        view.clearHttpCache();
        view.load(QUrl(m_server.url(path)));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 3, 30000);
        QCOMPARE(loaded.last().first().toBool(), true);
        QTRY_COMPARE_WITH_TIMEOUT(view.engineView()->property("title").toString(), QStringLiteral("second"), 10000);
        QCOMPARE(m_server.requestCount(path), 2);
    }

    // The filter hears every load the page starts, the server pages' own scheme as the page wrote it,
    // and a refused load leaves the page as it was.
    void navigationFilterDecidesEachLoad()
    {
        WebView view;
        view.resize(320, 568);
        view.show();
        QList<QUrl> asked;
        view.setNavigationFilter([&asked](const QUrl &url) {
            asked.append(url);
            return url.scheme() != QLatin1String("veltis");
        });
        QSignalSpy loaded(&view, &WebView::loadFinished);
        const QUrl first(m_server.url(QStringLiteral("page.html")));
        view.load(first);
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
        QCOMPARE(asked, QList<QUrl>{first});

        view.runScript(QStringLiteral("window.mark = 7; location.href = 'veltis://exam?action=saveResult&x=1'"));
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 10000);
        QCOMPARE(asked.last().toString(), QStringLiteral("veltis://exam?action=saveResult&x=1"));
        QVariant mark;
        view.runScript(QStringLiteral("window.mark"), &view, [&mark](const QVariant &value) { mark = value; });
        QTRY_COMPARE_WITH_TIMEOUT(mark.toInt(), 7, 10000);
        QCOMPARE(view.url(), first);

        // Let through, a load goes ahead.
        const QUrl second(m_server.url(QStringLiteral("second.html")));
        view.runScript(QStringLiteral("location.href = '%1'").arg(second.toString()));
        QTRY_COMPARE_WITH_TIMEOUT(view.url(), second, 30000);
        QCOMPARE(asked.last(), second);
        QTRY_COMPARE_WITH_TIMEOUT(view.engineView()->property("title").toString(), QStringLiteral("second"), 10000);
    }

    // A script's value reaches a caller that is still there, in order, and no one else.
    void scriptValuesReachLivingCallersOnly()
    {
        WebView view;
        view.resize(320, 568);
        view.show();
        QVariant early;
        view.runScript(QStringLiteral("1"), &view, [&early](const QVariant &value) { early = value; });
        QSignalSpy loaded(&view, &WebView::loadFinished);
        view.load(QUrl(m_server.url(QStringLiteral("page.html"))));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);

        auto *gone = new QObject;
        QList<QVariant> heard;
        view.runScript(QStringLiteral("document.title"), gone, [&heard](const QVariant &value) { heard.append(value); });
        delete gone;
        view.runScript(QStringLiteral("6 * 7"), &view, [&heard](const QVariant &value) { heard.append(value); });
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 1, 10000);
        QCOMPARE(heard.first().toInt(), 42);
        // Before the first load there was no page to run it in.
        QVERIFY(!early.isValid());
    }

    // A tap on a link of a scheme the engine does not know starts nothing on the desktop.
    // A page that another screen covers gives up the focus: what it had focused no longer holds the
    // keyboard, as a screen reader asks the page.
    void aCoveredPageGivesUpTheFocus()
    {
        m_server.setReply(QStringLiteral("form.html"), html("form", "<input id=\"answer\" autofocus>"));
        QWidget window;
        window.resize(320, 568);
        auto *test = new Screen;
        auto *stack = new ScreenStack(QStringLiteral("test.web.cover"), test, &window);
        stack->setGeometry(window.rect());
        auto *view = new WebView(test);
        view->setGeometry(0, 0, 320, 400);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy loaded(view, &WebView::loadFinished);
        view->load(QUrl(m_server.url(QStringLiteral("form.html"))));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
        QWidget *engine = view->engineView();
        QTRY_VERIFY_WITH_TIMEOUT((QTest::mouseClick(engine->focusProxy() ? engine->focusProxy() : engine, Qt::LeftButton,
                                                    {}, QPoint(20, 10)),
                                  pageHasFocus(view)),
                                 10000);

        auto *card = new Screen;
        auto *button = new QPushButton(QStringLiteral("错题解析"), card);
        button->setGeometry(20, 20, 120, 40);
        // As the test screen does: a busy layer while the answers go, then the card slides in.
        auto *busy = new OverlayLayer(&window, true);
        busy->present();
        busy->dismiss();
        stack->push(card, true);
        QTRY_VERIFY_WITH_TIMEOUT(!stack->isSliding(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!pageHasFocus(view), 10000);
        QCOMPARE(QApplication::focusWidget(), button);
    }

    // Escape in a page does what the screen's back button does, as it does everywhere else.
    void escapeInAPageGoesBack()
    {
        // A page of text, as an explanation is: nothing in it takes the key.
        m_server.setReply(QStringLiteral("text.html"), html("text", "<p>这次测验没有答错的题目。</p>"));
        QWidget window;
        window.resize(320, 568);
        auto *stack = new ScreenStack(QStringLiteral("test.web.escape"), new Screen, &window);
        stack->setGeometry(window.rect());
        auto *explanation = new Screen;
        explanation->setLeftBarButton(QStringLiteral("navi_back"), QStringLiteral("返回"));
        explanation->onSignal(NavBar::kClass, NavBar::LEFT_TOUCHED, [stack](const UiSignal &) { stack->pop(false); });
        auto *view = new WebView(explanation);
        view->setGeometry(0, 0, 320, 400);
        stack->push(explanation, false);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy loaded(view, &WebView::loadFinished);
        view->load(QUrl(m_server.url(QStringLiteral("text.html"))));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
        // Into the page by the keyboard, from the bar's back button.
        stack->navBar()->leftButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(view->isAncestorOf(QApplication::focusWidget()), 10000);
        // The page draws nothing focused: the view's frame says where the keyboard is.
        QVERIFY(view->showsFocusFrame());
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(stack->depth(), 1, 5000);
    }

    void unknownSchemesStartNothing()
    {
        DesktopHandler desktop;
        QDesktopServices::setUrlHandler(QStringLiteral("kelvaro-probe"), &desktop, "open");
        QWidget window;
        window.resize(320, 568);
        auto *view = new WebView(&window);
        view->setGeometry(window.rect());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy loaded(view, &WebView::loadFinished);
        view->load(QUrl(m_server.url(QStringLiteral("launch.html"))));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
        QWidget *input = view->engineView()->focusProxy();
        QVERIFY(input);
        QTRY_VERIFY_WITH_TIMEOUT(view->engineView()->property("title").toString() == QLatin1String("launch"), 10000);
        // The tap lands once the page has been drawn; until then it may be lost, so it is repeated until
        // the navigation it starts has ended.
        QTRY_VERIFY_WITH_TIMEOUT((QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(100, 100)), loaded.size() > 1),
                                 15000);
        QTRY_COMPARE_WITH_TIMEOUT(view->engineView()->property("title").toString(), QStringLiteral("tapped"), 10000);
        QCOMPARE(loaded.last().first().toBool(), false);
        QCOMPARE(view->url(), QUrl(m_server.url(QStringLiteral("launch.html"))));
        QVERIFY(desktop.opened.isEmpty());
        QDesktopServices::unsetUrlHandler(QStringLiteral("kelvaro-probe"));
    }

    // Last: the application quits. A view that no window holds, as a screen kept for reuse is, gives
    // up its page then, before the engine releases its profile with the application object (main()
    // below fails the run if the engine finds a page still alive).
    void pagesGoWhenTheApplicationQuits()
    {
        auto *kept = new WebView;
        kept->resize(320, 568);
        QSignalSpy loaded(kept, &WebView::loadFinished);
        kept->load(QUrl(m_server.url(QStringLiteral("page.html"))));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
        const QPointer<QWidget> engine = kept->engineView();
        QVERIFY(engine);

        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        QVERIFY(engine.isNull());
        QVERIFY(!kept->engineView());
        // Kept for the rest of the process, as the push dispatch keeps its screens; nothing is loaded
        // into it any more.
        kept->load(QUrl(m_server.url(QStringLiteral("second.html"))));
        QVERIFY(!kept->engineView());
    }

private:
    // Whether the page holds the keyboard, as the page itself tells it.
    static bool pageHasFocus(WebView *view)
    {
        // Shared with the callback, which a page that answers late still calls.
        auto answer = std::make_shared<std::optional<bool>>();
        view->runScript(QStringLiteral("document.hasFocus() && document.activeElement.id === 'answer'"), view,
                        [answer](const QVariant &value) { *answer = value.toBool(); });
        return QTest::qWaitFor([answer] { return answer->has_value(); }, 5000) && answer->value();
    }

    FakeHttpServer m_server;
};

namespace {
bool g_pageOutlivedProfile = false;
QtMessageHandler g_nextHandler = nullptr;

void watchEngineMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("WebEnginePage still not deleted")))
        g_pageOutlivedProfile = true;
    if (g_nextHandler)
        g_nextHandler(type, context, message);
}
} // namespace

int main(int argc, char *argv[])
{
    g_nextHandler = qInstallMessageHandler(watchEngineMessages);
    int failures = 0;
    {
        QApplication app(argc, argv);
        app.setAttribute(Qt::AA_Use96Dpi, true);
        TestWebView test;
        QTEST_SET_MAIN_SOURCE_PATH
        failures = QTest::qExec(&test, argc, argv);
    }
    // The engine has released its profile with the application object.
    if (g_pageOutlivedProfile) {
        std::fprintf(stderr, "FAIL: a web page was still alive when the engine released its profile\n");
        return failures + 1;
    }
    return failures;
}
#include "tst_webview.moc"
