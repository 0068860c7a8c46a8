/*
 * Loads the school page with one test's history of wrong answers into a web view below the bars.
 * examRecordId must be set before CREATE_VIEWS, because createViews loads the page only once. The
 * navigation bar is shown again each time the board is about to appear.
 */
#include "views/liveclass/ErrorExplainBoard.h"

#include "core/SchoolPage.h"
#include "platform/ScreenStack.h"
#include "platform/WebView.h"

ErrorExplainBoard::ErrorExplainBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    // Pushed over the main screen, whose stack hides the bar.
    onEvent(WILL_APPEAR, [this](const UiSignal &) {
        if (ScreenStack *own = stack())
            own->setNavBarHidden(false, true);
    });
}

void ErrorExplainBoard::createViews()
{
    showNaviBar();
    setTitle(QStringLiteral("错题解析"));
    showBackBtn();
    const QSize screen = screenSize();
    m_webView = new WebView(this);
    m_webView->setGeometry(0, 0, screen.width(), screen.height() - kBarsHeight);
    m_webView->setAccessibleName(QStringLiteral("错题解析"));
    m_webView->show();
    // The page is asked for by examRecordId alone.
    m_webView->load(SchoolPage::address(kHistoryPath, QStringLiteral("examRecordId"), m_examRecordId));
}
