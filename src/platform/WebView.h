#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;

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
    // The engine's view (a QWebEngineView); nullptr until the first load, and when the module that
    // carries the engine cannot be loaded.
    QWidget *engineView() const { return m_view; }
    // What the view says in place of pages when the engine cannot be loaded (nothing by default).
    void setUnavailableText(const QString &text) { m_unavailableText = text; }
    // Held, load() only keeps the address: a test that checks which page a screen asks for keeps
    // the engine, and its start-up, out of its process.
    static void setEngineHeld(bool held);

signals:
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void engineLoadFinished(bool ok);

private:
    bool makeEngineView();

    QWidget *m_view = nullptr;   // a child, made by the first load
    QLabel *m_failure = nullptr;   // shown instead when the engine cannot be loaded
    QString m_unavailableText;
    QUrl m_requested;
};
