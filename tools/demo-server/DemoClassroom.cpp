/*
 * Drives the demo's live class from HTTP control commands: answer turns each command into frames
 * pushed through the fake classroom socket, or into a plain reply such as status, close, raw or
 * help. frameFor builds one frame at a time through message, document and whiteboard, and keeps
 * the class state that later frames read: group id, shown document and page, and exam and question
 * ids. The merged and split commands reuse frameFor to test how frames are delivered. Incoming
 * bytes are buffered per client by read, cut at the socket terminator or at CRLF, and logged by
 * logIncoming. The drawing script sends one whiteboard step per timer tick, each at the page shown
 * at that moment.
 */
#include "DemoClassroom.h"

#include "DemoServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <array>
#include <cstdio>

// A document the class can be held on; m_document always points into kDocuments, and document()
// matches key against the request's doc field.
struct DemoClassDocument
{
    QLatin1String key;   // doc=<key>
    QString name;
    // resource() appends this to m_server.base() to build playUrlIos.
    QString path;        // below the server's base
    // Read only when a page turn gives no page number, so that a turn from the last page wraps
    // back to 1.
    int pages;
    // board() builds a DemoWhiteboard from this, so drawing positions follow the document being
    // shown.
    DemoWhiteboard::Layout layout;   // its page in PDF points and its text rows
};

namespace {

// A client that never ends what it writes must not grow its buffer without end.
constexpr qsizetype kMaxPending = 64 * 1024;
// Upper bound for asked pauses; split and the drawing script clamp them into 0..10000 ms.
constexpr int kMaxPauseMs = 10000;
// Interval between drawing script steps when no valid pause is asked.
constexpr int kScriptPauseMs = 700;

QByteArray stamp()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8();
}

// Flushes after each line so the console shows pushes and client traffic in the order they happen.
void logLine(const QByteArray &line)
{
    std::fprintf(stderr, "%s %s\n", stamp().constData(), line.constData());
    std::fflush(stderr);
}

// Keeps empty ids visible in log lines instead of leaving a blank.
QString shown(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("(none)") : value;
}

// Escapes CR and LF before truncating, so each message stays on one log line and the escapes count
// toward the 400 kept bytes.
QByteArray printable(QByteArray bytes)
{
    bytes.replace("\r", "\\r").replace("\n", "\\n");
    return bytes.size() > 400 ? bytes.left(400) + "..." : bytes;
}

// Where to cut a frame so that the cut falls inside a character of several bytes (a Chinese one in
// the resource pushes): right after the first lead byte; the middle when the frame is all ASCII.
qsizetype splitPoint(const QByteArray &bytes)
{
    // A byte matching 11xxxxxx starts a UTF-8 sequence; ASCII and continuation bytes (10xxxxxx)
    // fail the test. For a three-byte character at index 2, the cut is at 3, leaving its two
    // continuation bytes for the second write.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if ((uchar(bytes.at(i)) & 0xC0) == 0xC0)
            return i + 1;
    }
    // All ASCII: a 10-byte frame is cut at 5.
    return bytes.size() / 2;
}

// The courseware and the chapter's handout are the demo course's own (tools/courseware-generator);
// the handout, with doc=handout, is an upright page for drawings to land on too. Their rows are where
// the generator sets their text.
const std::array kDocuments{
        DemoClassDocument{QLatin1String("courseware"), QStringLiteral("第一章 线性表"),
                          QStringLiteral("/school/files/demo/courseware.pdf"), 5, {QSizeF(842, 595), 80, 520, 150, 50, 9}},
        DemoClassDocument{QLatin1String("handout"), QStringLiteral("第一章讲义"),
                          QStringLiteral("/school/files/demo/handout.pdf"), 3, {QSizeF(595, 842), 78, 360, 150, 36, 7}},
};

} // namespace

// Starts on the first entry of kDocuments at page 1; clients are tracked only once clientConnected
// reports them.
DemoClassroom::DemoClassroom(DemoServer &server, FakeSocketServer &socket, QObject *parent)
    : QObject(parent),
      m_server(server),
      m_socket(socket),
      m_document(&kDocuments.front())
{
    // Only playScript sets the interval and starts this timer; each tick sends one script step.
    connect(&m_scriptTimer, &QTimer::timeout, this, &DemoClassroom::playScriptStep);
    connect(&m_socket, &FakeSocketServer::clientConnected, this, &DemoClassroom::accept);
    connect(&m_socket, &FakeSocketServer::clientBytesReceived, this, &DemoClassroom::read);
    connect(&m_socket, &FakeSocketServer::clientDisconnected, this, &DemoClassroom::leave);
}

// operator[] creates the default Client. number counts every connection of the run, so numbers are
// not reused after a disconnect.
void DemoClassroom::accept(QTcpSocket *client)
{
    Client &state = m_clients[client];
    state.number = ++m_connections;
    logLine(QStringLiteral("classroom client %1 connected from port %2")
                    .arg(state.number).arg(client->peerPort()).toUtf8());
}

void DemoClassroom::read(QTcpSocket *client, const QByteArray &bytes)
{
    // The demo keeps no copy of its own: the per-client buffers below are what it logs from.
    m_socket.clearReceived();
    // Bytes from a socket never reported as connected are dropped, after the socket's received
    // copy is already cleared.
    if (!m_clients.contains(client))
        return;
    Client &state = m_clients[client];
    state.pending += bytes;
    static const QByteArray terminator = FakeSocketServer::Terminator;
    for (;;) {
        const qsizetype frameEnd = state.pending.indexOf(terminator);
        const qsizetype lineEnd = state.pending.indexOf("\r\n");
        if (frameEnd < 0 && lineEnd < 0)
            break;
        // Whichever delimiter comes first wins. With pending "A<terminator>B\r\n", frameEnd 1 is
        // before lineEnd, so "A" is a frame, and the next pass takes "B" as a line.
        const bool framed = lineEnd < 0 || (frameEnd >= 0 && frameEnd < lineEnd);
        const qsizetype end = framed ? frameEnd : lineEnd;
        const QByteArray message = state.pending.left(end);
        // Removes the message and its delimiter, whose length depends on which one ended it.
        state.pending.remove(0, end + (framed ? terminator.size() : 2));
        logIncoming(state, message, framed);
    }
    // Checked only after all complete messages are taken out. A leftover above 64 KiB is discarded
    // whole, including any partial message it holds.
    if (state.pending.size() > kMaxPending) {
        logLine(QStringLiteral("classroom client %1: %2 bytes without a terminator or line end, dropped")
                        .arg(state.number).arg(state.pending.size()).toUtf8());
        state.pending.clear();
    }
}

void DemoClassroom::leave(QTcpSocket *client)
{
    // Disconnects of clients that were never tracked are ignored. The log reads found before erase
    // invalidates it.
    const auto found = m_clients.constFind(client);
    if (found == m_clients.constEnd())
        return;
    logLine(QStringLiteral("classroom client %1 (user %2) disconnected")
                    .arg(found->number).arg(shown(found->userId)).toUtf8());
    m_clients.erase(found);
}

void DemoClassroom::logIncoming(Client &client, const QByteArray &message, bool framed)
{
    const QString number = QString::number(client.number);
    // CRLF-ended lines are keep-alives; terminator-ended pieces are JSON frames.
    if (!framed) {
        // The keep-alive line carries the group id last: "..., GID:<gid>."
        static const QRegularExpression gidField(QStringLiteral("GID:(.*)\\.$"));
        // The greedy capture takes everything after "GID:" up to the final dot. With no match, the
        // group id from the client's hello is logged instead.
        const QRegularExpressionMatch match = gidField.match(QString::fromUtf8(message));
        const QString gid = match.hasMatch() ? match.captured(1) : client.groupId;
        logLine(QStringLiteral("classroom client %1: keep-alive from user %2, GID %3: ")
                        .arg(number, shown(client.userId), shown(gid)).toUtf8()
                + printable(message));
        return;
    }
    // Text that is not a JSON object yields an empty object, so it fails the FLAG test and is
    // logged raw.
    const QJsonObject frame = QJsonDocument::fromJson(message).object();
    // Going through QVariant makes FLAG 0 sent as a number and "0" sent as a string both count as
    // a hello.
    if (frame.value(QLatin1String("FLAG")).toVariant().toString() == QLatin1String("0")) {
        client.userId = frame.value(QLatin1String("SUBJECT")).toVariant().toString();
        client.groupId = frame.value(QLatin1String("GID")).toVariant().toString();
        // Only a non-empty greeting group id replaces m_groupId, which every later pushed frame
        // carries.
        if (!client.groupId.isEmpty())
            m_groupId = client.groupId;
        logLine(QStringLiteral("classroom client %1: hello from user %2, GID %3")
                        .arg(number, shown(client.userId), shown(client.groupId)).toUtf8());
        return;
    }
    logLine(QStringLiteral("classroom client %1: frame ").arg(number).toUtf8() + printable(message));
}

FakeReply DemoClassroom::answer(const QString &command, const RecordedRequest &request)
{
    // An empty command means status: it lists the tracked clients with the ids from their hellos.
    if (command.isEmpty() || command == QLatin1String("status")) {
        QJsonArray users;
        for (const Client &client : std::as_const(m_clients))
            users.append(QJsonObject{{"client", client.number}, {"user", client.userId}, {"GID", client.groupId}});
        return FakeReply::json(QJsonObject{{"ok", true}, {"clients", m_socket.clientCount()}, {"users", users}});
    }
    if (command == QLatin1String("draw/script") || command == QLatin1String("script"))
        return playScript(request);
    if (command == QLatin1String("help"))
        return m_helpDesk.control(request);
    // The script is stopped first so that no step is pushed to clients as they are dropped.
    if (command == QLatin1String("close")) {
        stopScript();
        const int clients = m_socket.clientCount();
        logLine(QStringLiteral("classroom closing the connection of %1 client(s)").arg(clients).toUtf8());
        m_socket.dropClients();
        return sent(clients);
    }
    if (command == QLatin1String("raw")) {
        // raw sends the body as is, without FakeSocketServer::frame around it.
        if (request.body.isEmpty())
            return refused(400, QStringLiteral("raw sends the request's body: POST some bytes"));
        logPush(QStringLiteral("raw bytes"), request.body);
        m_socket.send(request.body);
        return sent(m_socket.clientCount());
    }
    if (command == QLatin1String("merged")) {
        QByteArray bytes;
        const QString of = request.field(QStringLiteral("of"));
        // Defaults to "page,draw". Every part is framed before anything is sent, so a bad part
        // refuses the whole request and sends no bytes.
        for (const QString &part : (of.isEmpty() ? QStringLiteral("page,draw") : of).split(QLatin1Char(','))) {
            const Push push = frameFor(part.trimmed(), request);
            if (!push.error.isEmpty())
                return refused(push.status, push.error);
            bytes += FakeSocketServer::frame(push.message);
        }
        logPush(QStringLiteral("frames merged in one write"), bytes);
        m_socket.send(bytes);
        return sent(m_socket.clientCount());
    }
    if (command == QLatin1String("split")) {
        const QString of = request.field(QStringLiteral("of"));
        const Push push = frameFor(of.isEmpty() ? QStringLiteral("start") : of, request);
        if (!push.error.isEmpty())
            return refused(push.status, push.error);
        const QByteArray bytes = FakeSocketServer::frame(push.message);
        bool atOk = false, pauseOk = false;
        const qsizetype at = request.field(QStringLiteral("at")).toLongLong(&atOk);
        int pause = request.field(QStringLiteral("pause")).toInt(&pauseOk);
        // at must be strictly inside the frame. For a 100-byte frame, at=0, at=100 or a non-number
        // falls back to splitPoint.
        const qsizetype cut = atOk && at > 0 && at < bytes.size() ? at : splitPoint(bytes);
        pause = pauseOk ? std::clamp(pause, 0, kMaxPauseMs) : 200;
        logPush(QStringLiteral("a frame in two writes, %1 ms apart, cut after byte %2").arg(pause).arg(cut), bytes);
        m_socket.send(bytes.left(cut));
        // The tail is captured by value and sent after the pause, to whoever is connected then.
        // this as context stops the call if the classroom is gone.
        QTimer::singleShot(pause, this, [this, rest = bytes.mid(cut)] { m_socket.send(rest); });
        return sent(m_socket.clientCount());
    }
    // Any other command names a single frame; frameFor answers 404 for an unknown one.
    const Push push = frameFor(command, request);
    if (!push.error.isEmpty())
        return refused(push.status, push.error);
    const QByteArray bytes = FakeSocketServer::frame(push.message);
    logPush(QStringLiteral("FLAG %1").arg(push.message.value(QLatin1String("FLAG")).toString()), bytes);
    m_socket.send(bytes);
    return sent(m_socket.clientCount());
}

DemoClassroom::Push DemoClassroom::frameFor(const QString &command, const RecordedRequest &request)
{
    const QString empty;
    // The new id is stored before the frame is built, so message() puts it in the GID field of
    // this FLAG 0 frame.
    if (command == QLatin1String("gid")) {
        const QString gid = request.field(QStringLiteral("gid"));
        if (gid.isEmpty())
            return Push(400, QStringLiteral("gid needs gid=<group id>"));
        m_groupId = gid;
        return Push(message(QStringLiteral("0"), empty, empty, request));
    }
    if (command == QLatin1String("start") || command == QLatin1String("page"))
        return document(command, request);
    if (command == QLatin1String("draw")) {
        const QString action = request.field(QStringLiteral("action"));
        const QJsonObject info = whiteboard(action.isEmpty() ? QStringLiteral("line") : action, request);
        if (info.isEmpty())
            return Push(400, QStringLiteral("action is line, erase, picture, undo, redo or clear"));
        return Push(message(QStringLiteral("2"), resource(m_page), info, request));
    }
    if (command == QLatin1String("test/start") || command == QLatin1String("test/end")) {
        const bool start = command == QLatin1String("test/start");
        const QString id = request.field(QStringLiteral("id"));
        // A given id is kept for later frames. A start without one mints exam-N; an end without
        // one reuses the last id. With m_exams at 0, the first minted id is exam-1, the same as
        // the initial one.
        if (!id.isEmpty())
            m_examId = id;
        else if (start)
            m_examId = QStringLiteral("exam-%1").arg(++m_exams);
        // An end with another cmd than 2 (cmd=3) ends the test as well, as the app reads it.
        int cmd = start ? 1 : 2;
        // cmd is read only for an end; a start always sends 1.
        if (const QString asked = request.field(QStringLiteral("cmd")); !start && !asked.isEmpty()) {
            bool ok = false;
            cmd = asked.toInt(&ok);
            if (!ok)
                return Push(400, QStringLiteral("cmd is a number (2 by default)"));
        }
        return Push(message(QStringLiteral("3"), QJsonObject{{"cmd", cmd}, {"examRecordId", m_examId}},
                        empty, request));
    }
    if (command == QLatin1String("question/start") || command == QLatin1String("question/end")) {
        const bool start = command == QLatin1String("question/start");
        const QString type = request.field(QStringLiteral("type"));
        if (!type.isEmpty()) {
            // A non-number converts to 0 and is refused like any value outside 1..3.
            const int asked = type.toInt();
            if (asked < 1 || asked > 3)
                return Push(400, QStringLiteral("type is 1, 2 or 3 (3: answered in an input bar)"));
            m_questionType = asked;
        }
        const QString id = request.field(QStringLiteral("id"));
        if (!id.isEmpty())
            m_questionId = id;
        else if (start || m_questionId.isEmpty())
            m_questionId = QStringLiteral("question-%1").arg(++m_questions);
        // The question's page is of the type pushed with its id; an end keeps the type it started with.
        if (start || !m_questionTypes.contains(m_questionId))
            m_questionTypes.insert(m_questionId, m_questionType);
        const QJsonObject subject{{"cmd", start ? 1 : 2}, {"questionRecordId", m_questionId},
                                  {"questionType", m_questionType}};
        return Push(message(QStringLiteral("4"), subject, empty, request));
    }
    // The script is stopped so that no drawing follows the end-of-class frame.
    if (command == QLatin1String("end")) {
        stopScript();
        return Push(message(QStringLiteral("99"), empty, empty, request));
    }
    return Push(404, QStringLiteral("no classroom command \"%1\"").arg(command));
}

// Every pushed frame has this shape; GID is always the current m_groupId.
QJsonObject DemoClassroom::message(const QString &flag, const QJsonValue &subject, const QJsonValue &info,
                                   const RecordedRequest &request) const
{
    // Real classroom servers send SUBJECT as a JSON text holding the object; subject=object sends
    // the object itself, which the app must take as well.
    QJsonValue sentSubject = subject;
    // Only object subjects are turned into JSON text; string subjects, including the empty one, go
    // out unchanged.
    if (subject.isObject() && request.field(QStringLiteral("subject")) != QLatin1String("object"))
        sentSubject = QString::fromUtf8(QJsonDocument(subject.toObject()).toJson(QJsonDocument::Compact));
    return {{"FLAG", flag}, {"GID", m_groupId}, {"SUBJECT", sentSubject}, {"INFO", info}};
}

DemoClassroom::Push DemoClassroom::document(const QString &command, const RecordedRequest &request)
{
    // The class starts on the courseware unless told otherwise; a page turn stays on the document
    // shown unless told otherwise, and a turn to another document without a page opens it at 1.
    const DemoClassDocument *next = command == QLatin1String("start") ? &kDocuments.front() : m_document;
    if (const QString key = request.field(QStringLiteral("doc")); !key.isEmpty()) {
        const auto found = std::find_if(kDocuments.cbegin(), kDocuments.cend(),
                                        [&key](const DemoClassDocument &document) { return key == document.key; });
        if (found == kDocuments.cend())
            return Push(400, QStringLiteral("doc is courseware or handout"));
        next = &*found;
    }
    const QString asked = request.field(QStringLiteral("page"));
    bool ok = true;
    int page = asked.toInt(&ok);
    if (asked.isEmpty())
        page = command == QLatin1String("start") || next != m_document ? 1 : m_page % next->pages + 1;
    else if (!ok || page < 1)
        return Push(400, QStringLiteral("page is a page number from 1"));
    // The document and page change only after every check passes, so a refused push leaves the
    // class where it was.
    m_document = next;
    m_page = page;
    return Push(message(QStringLiteral("2"), resource(m_page), QString(), request));
}

QJsonObject DemoClassroom::resource(int page) const
{
    return {{"resExtName", "pdf"},
            {"resName", m_document->name},
            {"playUrlIos", m_server.base() + m_document->path},
            {"pageNo", page}};
}

// Built afresh from the current document's layout each time, so no drawing state is kept here.
DemoWhiteboard DemoClassroom::board() const
{
    return DemoWhiteboard(m_document->layout);
}

// An unknown action returns an empty object, which frameFor turns into a 400.
QJsonObject DemoClassroom::whiteboard(const QString &action, const RecordedRequest &request)
{
    if (action == QLatin1String("undo"))
        return DemoWhiteboard::plain(DemoWhiteboard::Undo);
    if (action == QLatin1String("redo"))
        return DemoWhiteboard::plain(DemoWhiteboard::Redo);
    if (action == QLatin1String("clear"))
        return DemoWhiteboard::plain(DemoWhiteboard::Clear);
    if (action == QLatin1String("picture"))
        return DemoWhiteboard::notePicture();
    if (action == QLatin1String("erase"))
        return board().eraseFirstRow();
    if (action != QLatin1String("line"))
        return {};
    // Under the next of the content pages' four bullet rows each time, so that lines do not overlap.
    bool colorOk = false;
    const int color = request.field(QStringLiteral("color")).toInt(&colorOk);
    // m_strokes keeps counting across the run, so the rows cycle 0, 1, 2, 3, 0. A missing or
    // non-numeric color falls back to red.
    return board().underline(m_strokes++ % 4, colorOk ? color : DemoWhiteboard::Red);
}

FakeReply DemoClassroom::playScript(const RecordedRequest &request)
{
    bool pauseOk = false;
    const int pause = request.field(QStringLiteral("pause")).toInt(&pauseOk);
    // A new script request replaces one still running, from its first step.
    if (m_scriptTimer.isActive())
        logLine("classroom drawing script restarted");
    m_scriptTimer.stop();
    m_script = board().script();
    m_scriptStep = 0;
    m_scriptRequest = request;
    m_scriptTimer.setInterval(pauseOk ? std::clamp(pause, 0, kMaxPauseMs) : kScriptPauseMs);
    logLine(QStringLiteral("classroom drawing script: %1 steps, %2 ms apart, on page %3")
                    .arg(m_script.size()).arg(m_scriptTimer.interval()).arg(m_page).toUtf8());
    // Count and steps are taken before the first step, which may stop the script and clear
    // m_script.
    const int clients = m_socket.clientCount();
    const qsizetype steps = m_script.size();
    // The first step goes out at once; the timer starts only if steps remain.
    playScriptStep();
    if (m_scriptStep < m_script.size())
        m_scriptTimer.start();
    return FakeReply::json(QJsonObject{{"ok", true}, {"clients", clients}, {"steps", steps}});
}

void DemoClassroom::playScriptStep()
{
    if (m_scriptStep >= m_script.size()) {
        stopScript();
        return;
    }
    // The post-increment makes m_scriptStep the 1-based number of this step in the log.
    const DemoWhiteboard::Step &step = m_script.at(m_scriptStep++);
    // Each step goes out at the page shown then: a page turn meanwhile carries the rest of the drawing
    // onto the new page.
    const QByteArray bytes = FakeSocketServer::frame(
            message(QStringLiteral("2"), resource(m_page), step.info, m_scriptRequest));
    logPush(QStringLiteral("drawing script step %1/%2, %3").arg(m_scriptStep).arg(m_script.size()).arg(step.what),
            bytes);
    m_socket.send(bytes);
    // Stopping after the last step keeps the timer from ticking once more on an empty script.
    if (m_scriptStep >= m_script.size())
        stopScript();
}

void DemoClassroom::stopScript()
{
    // Logs only an interruption, meaning the timer is running with steps left; a script that ran
    // to its end stops silently.
    if (m_scriptTimer.isActive() && m_scriptStep < m_script.size())
        logLine(QStringLiteral("classroom drawing script stopped after step %1").arg(m_scriptStep).toUtf8());
    m_scriptTimer.stop();
    m_script.clear();
    m_scriptStep = 0;
}

FakeReply DemoClassroom::sent(int clients) const
{
    return FakeReply::json(QJsonObject{{"ok", true}, {"clients", clients}});
}

// Same JSON envelope as success, with ok false and the given HTTP status.
FakeReply DemoClassroom::refused(int status, const QString &error)
{
    FakeReply reply = FakeReply::json(QJsonObject{{"ok", false}, {"error", error}});
    reply.status = status;
    return reply;
}

// The client count is read when logging, before the send that follows it.
void DemoClassroom::logPush(const QString &what, const QByteArray &bytes) const
{
    logLine(QStringLiteral("classroom push to %1 client(s), %2: ").arg(m_socket.clientCount()).arg(what).toUtf8()
            + printable(bytes));
}
