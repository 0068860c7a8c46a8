#include "views/liveclass/PushDispatch.h"

#include "core/ClassMode.h"
#include "core/SceneNames.h"
#include "platform/Logging.h"
#include "platform/SceneFactory.h"
#include "platform/Screen.h"
#include "platform/ScreenStack.h"
#include "views/liveclass/OnListenBoard.h"
#include "views/liveclass/OnlineTestBoard.h"
#include "views/liveclass/TeacherAskBoard.h"

namespace {

enum Flag { GroupId = 0, Resource = 2, Exam = 3, Question = 4, EndOfClass = 99 };

// The root stack is walked from the bottom: the class screen the student met first is the one to
// return to.
Screen *firstOfClass(ScreenStack *stack, const QString &className)
{
    const QByteArray name = className.toLatin1();
    for (Screen *screen : stack->screens()) {
        if (screen->inherits(name.constData()))
            return screen;
    }
    return nullptr;
}

} // namespace

PushDispatch::PushDispatch(QObject *parent) : QObject(parent) {}

PushDispatch::~PushDispatch() = default;

OnListenBoard *PushDispatch::onListen() const
{
    return m_onListen;
}

OnlineTestBoard *PushDispatch::onlineTest() const
{
    return m_onlineTest;
}

TeacherAskBoard *PushDispatch::teacherAsk() const
{
    return m_teacherAsk;
}

bool PushDispatch::isTestResultShow() const
{
    return ClassMode::shared().isTestResultShow;
}

void PushDispatch::setIsTestResultShow(bool show)
{
    ClassMode::shared().isTestResultShow = show;
}

void PushDispatch::handleReceiveMessage(const QString &text)
{
    // Anything but an object (an array, a bare number, a broken frame) is a message without a flag,
    // and so is one whose flag is neither a number nor a text.
    const std::optional<Record> parsed = Record::fromJsonText(text.toUtf8());
    if (!parsed)
        return;
    const Record &message = *parsed;
    const QJsonValue flag = message.value(QStringLiteral("FLAG"));
    if (!flag.isDouble() && !flag.isString())
        return;
    switch (message.integer(QStringLiteral("FLAG"))) {
    case GroupId:
        groupId(message);
        break;
    case Resource:
        resource(message);
        break;
    // A subject that is missing or not an object is handed over as an empty record.
    case Exam:
        exam(subjectOf(message).value_or(Record()));
        break;
    case Question:
        question(subjectOf(message).value_or(Record()));
        break;
    case EndOfClass:
        endOfClass();
        break;
    default:
        break;
    }
}

void PushDispatch::groupId(const Record &message)
{
    const QJsonValue gid = message.value(QStringLiteral("GID"));
    if (!gid.isString() && !gid.isDouble())
        return;
    // "0" is what the server sends while the lecture has no group yet, as text or as a number.
    const QString text = message.text(QStringLiteral("GID"));
    if (text == QLatin1String("0"))
        return;
    if (m_groupIdSink)
        m_groupIdSink(text);
}

std::optional<Record> PushDispatch::subjectOf(const Record &message)
{
    const QJsonValue subject = message.value(QStringLiteral("SUBJECT"));
    if (subject.isObject())
        return message.record(QStringLiteral("SUBJECT"));
    if (subject.isString())
        return Record::fromJsonText(subject.toString().toUtf8());
    return std::nullopt;
}

ScreenStack *PushDispatch::rootStack()
{
    ScreenStack *stack = ScreenStack::named(SceneFactory::kRootStack);
    if (!stack)
        qCWarning(lcSocket) << "classroom push with no root stack to show it on";
    return stack;
}

void PushDispatch::resource(const Record &message)
{
    ClassMode &mode = ClassMode::shared();
    // The snapshot note is drawing the page: a page turn now would change what it captures.
    if (mode.isScreenShots)
        return;
    std::optional<Record> subject = subjectOf(message);
    if (subject && message.contains(QStringLiteral("INFO")))
        subject->setValue(QStringLiteral("INFO"), message.value(QStringLiteral("INFO")));
    const Record pushed = subject.value_or(Record());
    if (mode.isOnClassMode) {
        if (m_onListen) {
            m_onListen->showResource(pushed);
            if (ScreenStack *stack = rootStack())
                uncoverClassSide(stack);
        }
        return;
    }
    ScreenStack *stack = rootStack();
    if (!stack)
        return;
    // A live-class screen under a test or question takes the push itself, rather than a new one that
    // would never be seen.
    auto *screen = qobject_cast<OnListenBoard *>(firstOfClass(stack, SceneNames::OnListenBoard));
    if (!screen)
        screen = SceneFactory::make<OnListenBoard>(SceneFactory::kMain, SceneNames::OnListenBoard);
    if (!screen)
        return;
    // Before the flag: the screen let go clears it as it goes, and must not clear this class's YES.
    makeOnListen(screen);
    mode.isOnClassMode = true;
    screen->setDictMessage(pushed);
    bringForward(stack, screen);
}

void PushDispatch::uncoverClassSide(ScreenStack *stack)
{
    // The class mode the snapshot note set as it appeared stays while a test or question covers the
    // note. The page takes the student back from them, as it does when they cover the class itself:
    // here to the note and its draft, the class behind it keeping the page for when the note closes.
    const QList<Screen *> screens = stack->screens();
    const qsizetype listen = screens.indexOf(m_onListen.data());
    if (listen < 0)
        return;
    for (qsizetype i = listen + 1; i < screens.size(); ++i) {
        Screen *screen = screens.at(i);
        if (qobject_cast<OnlineTestBoard *>(screen) || qobject_cast<TeacherAskBoard *>(screen)) {
            stack->popTo(screens.at(i - 1), true);
            return;
        }
    }
}

void PushDispatch::makeOnListen(OnListenBoard *screen)
{
    if (m_onListen && m_onListen != screen)
        m_onListen->setOnListen(false);
    m_onListen = screen;
    screen->setOnListen(true);
}

void PushDispatch::exam(const Record &subject)
{
    ClassMode &mode = ClassMode::shared();
    if (mode.isTestMode) {
        if (m_onlineTest)
            m_onlineTest->showExam(subject);
        return;
    }
    // The answer card of a handed-in test is in front: the teacher's end of that test is not news.
    if (mode.isTestResultShow) {
        mode.isTestResultShow = false;
        return;
    }
    ScreenStack *stack = rootStack();
    if (!stack)
        return;
    OnlineTestBoard *screen = kept(m_onlineTest, SceneNames::OnlineTestBoard);
    if (!screen)
        return;
    mode.isTestMode = true;
    screen->setDictExam(subject);
    bringForward(stack, screen);
}

void PushDispatch::question(const Record &subject)
{
    ClassMode &mode = ClassMode::shared();
    if (mode.isQuestionMode) {
        if (m_teacherAsk)
            m_teacherAsk->showQuestion(subject);
        return;
    }
    ScreenStack *stack = rootStack();
    if (!stack)
        return;
    TeacherAskBoard *screen = kept(m_teacherAsk, SceneNames::TeacherAskBoard);
    if (!screen)
        return;
    mode.isQuestionMode = true;
    screen->setDictQuestion(subject);
    bringForward(stack, screen);
}

template <typename Board>
Board *PushDispatch::kept(QPointer<Board> &slot, const QString &sceneName)
{
    if (!slot) {
        slot = SceneFactory::make<Board>(SceneFactory::kMain, sceneName);
        if (slot)
            slot->keepFor(this);
    }
    return slot;
}

void PushDispatch::bringForward(ScreenStack *stack, Screen *screen)
{
    if (stack->screens().contains(screen))
        stack->popTo(screen, true);
    else
        stack->push(screen, true);
}

void PushDispatch::endOfClass()
{
    ScreenStack *stack = rootStack();
    if (!stack)
        return;
    // The main screen stands over the sign-in screens after a fresh login, so it is not always first.
    Screen *main = firstOfClass(stack, SceneNames::MainBoard);
    if (main)
        stack->popTo(main, true);
    else
        stack->popToFirst(true);
}
