#include "views/liveclass/OnlineTestBoard.h"

#include "core/ClassMode.h"
#include "core/SceneNames.h"
#include "core/SchoolPage.h"
#include "platform/Clock.h"
#include "platform/NavBar.h"
#include "platform/SceneFactory.h"
#include "platform/ScreenStack.h"
#include "platform/TipsCenter.h"
#include "platform/WebView.h"

namespace {

const QString kCommand = QStringLiteral("cmd");
const QString kRecordId = QStringLiteral("examRecordId");

} // namespace

OnlineTestBoard::OnlineTestBoard(QWidget *parent) : BaseBoard(parent)
{
    onEvent(CREATE_VIEWS, [this](const UiSignal &) { createViews(); });
    onEvent(WILL_APPEAR, [this](const UiSignal &) { willAppear(); });
    onEvent(WILL_DISAPPEAR, [this](const UiSignal &) { willDisappear(); });
}

OnlineTestBoard::~OnlineTestBoard()
{
    ClassMode::shared().isTestMode = false;
}

void OnlineTestBoard::createViews()
{
    showNaviBar();
    setTitle(QStringLiteral("测验"));
    const QSize screen = screenSize();
    m_myWebView = new WebView(this);
    m_myWebView->setObjectName(QStringLiteral("myWebView"));
    m_myWebView->setGeometry(0, 0, screen.width(), screen.height() - NavBar::kHeight);
    m_myWebView->setNavigationFilter([this](const QUrl &url) { return shouldStartLoad(url); });
    m_takesPushes = true;
    showExamDetail();
}

void OnlineTestBoard::willAppear()
{
    // No back button: the student leaves the test only when a push takes the screen away.
    m_isExit = false;
    showNaviBar();
    m_takesPushes = true;
    showExamDetail();
    m_isShow = false;
    // Back in front of its answer card: the next test push counts again.
    ClassMode::shared().isTestResultShow = false;
    ClassMode::shared().isTestMode = true;
}

void OnlineTestBoard::willDisappear()
{
    m_takesPushes = false;
    ClassMode::shared().isTestMode = false;
    m_isExit = false;
}

void OnlineTestBoard::showExam(const Record &test)
{
    if (!m_takesPushes)
        return;
    m_dictExam = test;
    showExamDetail();
}

void OnlineTestBoard::showExamDetail()
{
    if (m_dictExam.integer(kCommand) != 1) {
        commitAndShowResult();
        return;
    }
    // A second start of a test while one is shown keeps the page and the answers in it.
    if (!m_isExit) {
        m_myWebView->clearHttpCache();
        m_myWebView->load(SchoolPage::address(kExamPath, kRecordId, m_dictExam.text(kRecordId)));
    }
    m_isExit = true;
}

bool OnlineTestBoard::shouldStartLoad(const QUrl &url)
{
    if (!url.toString().startsWith(kCompletionAddress))
        return true;
    // The teacher's end (cmd 2) has already made the page submit and scheduled the answer card.
    if (!m_isShow && m_dictExam.integer(kCommand) != 2) {
        m_isShow = true;
        ClassMode::shared().isTestResultShow = true;
        commitAndShowResult();
    }
    // Loaded, the address would replace the page, answers and all, before they are submitted.
    return false;
}

void OnlineTestBoard::commitAndShowResult()
{
    m_myWebView->runScript(kCommitScript);
    TipsCenter::instance().presentLoadingTips(QStringLiteral("正在加载..."));
    Clock::callLater(kResultDelayMs, this, [this] { getResultPage(); });
}

void OnlineTestBoard::getResultPage()
{
    TipsCenter::instance().dismissTips();
    Screen *card = SceneFactory::make<Screen>(
        SceneFactory::kMain, SceneNames::AnswerCardBoard,
        {{"examRecordId", m_dictExam.text(kRecordId)}, {"isOnlineEnter", true}});
    if (!card)
        return;
    // Off the stack by now (the class ended meanwhile): there is nowhere to show the card.
    if (ScreenStack *screens = stack())
        screens->push(card, true);
    else
        card->deleteLater();
}
