#pragma once

#include <QUrl>
#include <QWidget>

class QWebEngineView;

// A web view for the server's pages. The web engine is heavy to start, so the engine view is only
// made when the first page is loaded, never before (and never at start-up).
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
    // nullptr until the first load.
    QWebEngineView *engineView() const { return m_view; }

signals:
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWebEngineView *m_view = nullptr;   // a child, made by the first load
    QUrl m_requested;
};
