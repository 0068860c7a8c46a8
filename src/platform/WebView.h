#pragma once

#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class Timer;

// A web view for the server's pages. The web engine is heavy to start, so the engine view is only
// made when the first page is loaded, never before (and never at start-up); it comes from the web
// engine module, which the program loads at that moment.
class WebView : public QWidget
{
    Q_OBJECT
public:
    explicit WebView(QWidget *parent = nullptr);

    void load(const QUrl &url);
    // Whether an address from outside may be opened here: http or https with a host, nothing else.
    static bool isWebUrl(const QUrl &url);
    // The address last asked for, whether or not it has loaded.
    QUrl requestedUrl() const { return m_requested; }
    // The address shown now (after redirects); empty before the first load.
    QUrl url() const;
    // The engine's view (a QWebEngineView); nullptr until the first load, when the module that
    // carries the engine cannot be loaded, and once the application quits.
    QWidget *engineView() const { return m_view; }
    // What the view says in place of pages when the engine cannot be loaded (nothing by default).
    void setUnavailableText(const QString &text) { m_unavailableText = text; }
    // Held, load() only keeps the address: a test that checks which page a screen asks for keeps
    // the engine, and its start-up, out of its process.
    static void setEngineHeld(bool held);

    // Asked before every load the page starts (links, scripts, forms, load() itself), with the address
    // as the page asks for it; false refuses the load and the page stays. Without a filter, or with an
    // empty one, every load goes ahead.
    void setNavigationFilter(std::function<bool(const QUrl &url)> filter) { m_navigationFilter = std::move(filter); }

    // Runs a script, typically one of the page's own functions ("commitAnswer()"), in the page shown
    // now. Nothing happens before the first load: there is no page to run it in.
    void runScript(const QString &script);
    // The same, handing the script's value to result unless context has gone by then.
    void runScript(const QString &script, QObject *context, std::function<void(const QVariant &)> result);

    // Whether the frame that says the page holds the keyboard shows: drawn while the keyboard is the
    // user's hand and the focus is in the page, as a page of plain text draws nothing of its own.
    bool showsFocusFrame() const;

    // Makes the next load fetch its page afresh. The engine keeps no HTTP cache at all (see the web
    // module), so there is nothing to empty: kept so that a screen says where its page must be fresh.
    void clearHttpCache() {}

signals:
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void engineLoadFinished(bool ok);
    void releaseEngineView();

private:
    bool makeEngineView();
    bool acceptsNavigation(const QUrl &url) const;
    void updateFocusFrame();
    bool isInPage(const QWidget *widget) const;
    void focusMoved(QWidget *before, QWidget *now);
    // The keys held while the engine answered a Tab go to where the keyboard is now.
    void releaseHeldKeys();

    QPointer<QWidget> m_view;   // a child, made by the first load; gone once the application quits
    QLabel *m_failure = nullptr;   // shown instead when the engine cannot be loaded
    QWidget *m_focusFrame = nullptr;   // over the engine's view, made with it
    QString m_unavailableText;
    QUrl m_requested;
    // A Tab in the page is answered by the engine a moment later: on to the page's next link, or,
    // past its last, out to the window's next control. Keys typed meanwhile are held, not lost to a
    // page the keyboard is leaving.
    bool m_tabUnanswered = false;
    QList<std::shared_ptr<QKeyEvent>> m_heldKeys;
    Timer *m_tabAnswer = nullptr;
    std::function<bool(const QUrl &)> m_navigationFilter;
};
