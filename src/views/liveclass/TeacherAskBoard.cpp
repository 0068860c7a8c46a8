#include "views/liveclass/TeacherAskBoard.h"

#include "core/ClassMode.h"

TeacherAskBoard::TeacherAskBoard(QWidget *parent) : StandInBoard(QStringLiteral("课堂提问"), Held, parent)
{
    onEvent(WILL_APPEAR, [](const UiSignal &) { ClassMode::shared().isQuestionMode = true; });
    onEvent(WILL_DISAPPEAR, [](const UiSignal &) { ClassMode::shared().isQuestionMode = false; });
}

TeacherAskBoard::~TeacherAskBoard()
{
    ClassMode::shared().isQuestionMode = false;
}

void TeacherAskBoard::setDictQuestion(const Record &question)
{
    m_dictQuestion = question;
    setDetail(question.isEmpty() ? QString()
                                 : QStringLiteral("问题 %1").arg(question.text(QStringLiteral("questionRecordId"))));
}
