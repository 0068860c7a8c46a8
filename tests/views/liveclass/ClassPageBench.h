#pragma once

#include "platform/WebView.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

// What the tests of the class screens that show school pages share: the teacher's push frames, the
// value of a script run in a shown page, and a page that counts the runs of its submit function.
namespace ClassPageBench {

inline QString frame(int flag, const QJsonObject &subject)
{
    const QJsonObject message{{"FLAG", flag}, {"SUBJECT", subject}};
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

// The value a script gives in the view's page, once it has come back; invalid after 10 s without one.
inline QVariant scriptValue(WebView *view, const QString &script)
{
    const auto heard = std::make_shared<std::pair<bool, QVariant>>();
    view->runScript(script, view, [heard](const QVariant &value) { *heard = {true, value}; });
    QTest::qWaitFor([&heard] { return heard->first; }, 10000);
    return heard->second;
}

// A page that counts the runs of its submit function, can report completion as the school's pages do,
// and has a frame whose load, seen by the server, shows that the page's earlier loads have been decided.
inline QByteArray page(const QByteArray &title, const QByteArray &commitFunction)
{
    return "<html><head><title>" + title + "</title><script>window.commits = 0;"
           "function " + commitFunction + "() { window.commits += 1; }"
           "function handIn() { location.href = 'veltis://exam?action=saveResult'; }"
           "function barrier(n) { document.getElementById('f').src = 'barrier.html?n=' + n; }"
           "</script></head><body><iframe id=\"f\" style=\"display:none\"></iframe></body></html>";
}

} // namespace ClassPageBench
