/*
 * Shows the school's explanation page for a test in a web view that fills the screen below the
 * bars. The constructor only hooks createViews to CREATE_VIEWS, and createViews loads pageAddress
 * once. The three properties must therefore be set before that event.
 */
#include "views/liveclass/AnswerAnalysisBoard.h"

#include "core/SchoolPage.h"
#include "core/SchoolRequest.h"
#include "platform/WebView.h"

AnswerAnalysisBoard::AnswerAnalysisBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
}

QUrl AnswerAnalysisBoard::pageAddress() const
{
    // isError wins over everything else, and answerRecordId is then ignored. Without an answer
    // record the whole test is explained; with one, the user's id is sent along with it.
    if (m_isError)
        return SchoolPage::address(kErrorExplainPath, QStringLiteral("examRecordId"), m_examRecordId);
    if (m_answerRecordId.isEmpty())
        return SchoolPage::address(kExplainPath, QStringLiteral("examRecordId"), m_examRecordId);
    return SchoolPage::address(kExplainPath, {{QStringLiteral("examRecordId"), m_examRecordId},
                                              {QStringLiteral("id"), SchoolRequest::userId()},
                                              {QStringLiteral("answerRecordId"), m_answerRecordId}});
}

void AnswerAnalysisBoard::createViews()
{
    showNaviBar();
    setTitle(QStringLiteral("答题解析"));
    showBackBtn();
    const QSize screen = screenSize();
    m_webView = new WebView(this);
    m_webView->setGeometry(0, 0, screen.width(), screen.height() - kBarsHeight);
    m_webView->setAccessibleName(QStringLiteral("答题解析"));
    m_webView->show();
    m_webView->load(pageAddress());
}
