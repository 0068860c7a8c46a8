#include "views/liveclass/OnlineTestBoard.h"

#include "core/ClassMode.h"

OnlineTestBoard::OnlineTestBoard(QWidget *parent) : StandInBoard(QStringLiteral("在线测验"), Held, parent)
{
    onEvent(WILL_APPEAR, [](const UiSignal &) {
        ClassMode::shared().isTestMode = true;
        // Back in front of its answer card: the next test push counts again.
        ClassMode::shared().isTestResultShow = false;
    });
    onEvent(WILL_DISAPPEAR, [](const UiSignal &) { ClassMode::shared().isTestMode = false; });
}

OnlineTestBoard::~OnlineTestBoard()
{
    ClassMode::shared().isTestMode = false;
}

void OnlineTestBoard::setDictExam(const Record &test)
{
    m_dictExam = test;
    setDetail(test.isEmpty() ? QString() : QStringLiteral("测验 %1").arg(test.text(QStringLiteral("examRecordId"))));
}
