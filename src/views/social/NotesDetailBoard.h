#pragma once

#include "widgets/BaseBoard.h"

#include <QUrl>

class WebView;

// One school notice as the school's page renders it; a new one per opening.
class NotesDetailBoard : public BaseBoard
{
    Q_OBJECT
    Q_PROPERTY(QString strId READ strId WRITE setStrId)
public:
    static inline const QString kDetailPath = QStringLiteral("app/article/get_article_detail.action");
    static constexpr int kBarsHeight = 64;

    explicit NotesDetailBoard(QWidget *parent = nullptr);

    QString strId() const { return m_strId; }
    void setStrId(const QString &id) { m_strId = id; }

    // The page's address: the id is one query value whatever it holds ('&', '#', '=', spaces).
    static QUrl detailUrl(const QString &noticeId);
    // Loads the notice page may start: web pages only, never the client's own or other schemes.
    static bool acceptsLoad(const QUrl &url);

    WebView *webView() const { return m_webView; }

private:
    void createViews();

    QString m_strId;
    WebView *m_webView = nullptr;
};
