/*
 * Routes every HTTP request on the demo's single port by its first path segment. The school's
 * requests go to DemoSchool, control requests to the settings text or the live classroom, and
 * video requests to the playback handlers. Anything else, or anything those handlers decline, is
 * read from the data folder by its own path and then by that path plus ".json". A video request
 * that is still unanswered gets the school's "nothing found" envelope, and any other gets a 404.
 * The constructor wraps all of this in the HTTP fallback, which adds the answer delay and logs one
 * line per request. dataFile() is the one reader of the data folder, and it fills in the
 * placeholders only in text files.
 */
#include "DemoServer.h"

#include "DemoClassroom.h"
#include "DemoSchool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <algorithm>
#include <cstdio>

namespace {

// Requests that the central server answers from a file of another name.
const QHash<QString, QString> &centralAliases()
{
    // Keys are paths below "central/"; values are paths below the data folder, handed to
    // fileReply.
    static const QHash<QString, QString> aliases{
        {QStringLiteral("app/common/school_list.action"), QStringLiteral("central/school_list.json")},
    };
    return aliases;
}

// The suffix is compared in lower case, so "logo.PNG" gets image/png; an unknown or missing suffix
// gets application/octet-stream.
QByteArray contentTypeFor(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("json"))
        return "application/json";
    if (suffix == QLatin1String("html"))
        return "text/html; charset=utf-8";
    if (suffix == QLatin1String("plist") || suffix == QLatin1String("xml"))
        return "application/xml";
    if (suffix == QLatin1String("txt"))
        return "text/plain; charset=utf-8";
    if (suffix == QLatin1String("png"))
        return "image/png";
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "image/jpeg";
    return "application/octet-stream";
}

// Decides whether dataFile fills in placeholders: images and unknown types pass through byte for
// byte.
bool isText(const QByteArray &contentType)
{
    return contentType.startsWith("text/") || contentType == "application/json"
            || contentType == "application/xml";
}

} // namespace

// Members are built in declaration order, so m_clock, m_http and m_classroom exist before
// DemoSchool (which reads now() for its term) and DemoClassroom (which is given m_classroom) are
// made.
DemoServer::DemoServer(const QString &dataDir, Clock clock, QObject *parent)
    : QObject(parent),
      m_dataDir(dataDir),
      m_clock(std::move(clock)),
      m_school(std::make_unique<DemoSchool>(*this)),
      m_liveClass(std::make_unique<DemoClassroom>(*this, m_classroom))
{
    // The help request is the school's, but it reaches the live class's teacher, played by hand.
    m_school->add(QStringLiteral("app/stuhelp/stu_send_help.action"),
                  [this](const RecordedRequest &request) { return m_liveClass->helpDesk().request(request); });
    // A question page shows the kind of question that the classroom pushed with its id.
    registerQuestionHandlers(*m_school, [this](const QString &id) { return m_liveClass->questionType(id); });
    // Every request reaches this fallback, whether a handler, a data file or a 404 answers it.
    m_http.setFallback([this](const RecordedRequest &request) {
        FakeReply reply = answer(request);
        // The delay only ever grows: a handler asking for 500 ms under a 200 ms setting keeps 500.
        reply.delayMs = std::max(reply.delayMs, m_answerDelayMs);
        log(request, reply);
        return reply;
    });
}

DemoServer::~DemoServer() = default;

// The checks run in order and stop at the first failure; error must point somewhere, as it is
// written on every failure. If the socket port fails, the HTTP server already started keeps
// listening.
bool DemoServer::start(quint16 httpPort, quint16 socketPort, QString *error)
{
    if (!QFileInfo(m_dataDir).isDir()) {
        *error = QStringLiteral("no data folder at %1").arg(m_dataDir);
        return false;
    }
    if (!m_http.start(httpPort)) {
        *error = QStringLiteral("cannot listen for HTTP on 127.0.0.1:%1").arg(httpPort);
        return false;
    }
    if (!m_classroom.start(socketPort)) {
        *error = QStringLiteral("cannot listen for the classroom socket on 127.0.0.1:%1").arg(socketPort);
        return false;
    }
    return true;
}

QString DemoServer::base() const
{
    // Read at each call, so text files served after start() carry the port actually listened on.
    return QStringLiteral("http://127.0.0.1:%1").arg(m_http.port());
}

QString DemoServer::settings() const
{
    // %1 fills all three addresses; each line ends with a newline.
    return QStringLiteral("KELVARO_CENTRAL_URL=%1/central/\n"
                          "KELVARO_DOWNLOAD_URL=%1/download/\n"
                          "KELVARO_BINDING_URL=%1/binding/\n"
                          "KELVARO_SMS_SIGN_KEY=%2\n")
            .arg(base(), QString::fromLatin1(SmsSignKey));
}

std::optional<QByteArray> DemoServer::dataFile(const QString &relativePath) const
{
    // The checks run on the cleaned path, so "school/../../x" becomes "../x" and is refused like
    // "/x" or an empty path.
    const QString clean = QDir::cleanPath(relativePath);
    if (clean.isEmpty() || clean.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(clean))
        return std::nullopt;
    QFile file(m_dataDir + QLatin1Char('/') + clean);
    // A directory, a missing file or one that cannot be opened all give nullopt.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (isText(contentTypeFor(clean))) {
        bytes.replace("{{base}}", base().toUtf8());
        bytes.replace("{{socketPort}}", QByteArray::number(socketPort()));
    }
    return bytes;
}

std::optional<FakeReply> DemoServer::fileReply(const QString &relativePath) const
{
    const std::optional<QByteArray> bytes = dataFile(relativePath);
    if (!bytes)
        return std::nullopt;
    // Built as JSON, then retyped by suffix, so HTML, XML and images go out with their own types.
    FakeReply reply = FakeReply::json(*bytes);
    reply.contentType = contentTypeFor(relativePath);
    return reply;
}

FakeReply DemoServer::answer(const RecordedRequest &request) const
{
    const QString path = request.path;
    // "school/app/x" gives service "school" and rest "app/x"; with no slash, left(-1) makes the
    // whole path the service and rest is empty.
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const QString service = path.left(slash);
    QString rest = slash < 0 ? QString() : path.mid(slash + 1);
    // A base address ending in "/" before a path that starts with one ("school//app/...") is the
    // same path to the service.
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);

    // School requests never fall through to the generic file lookup: DemoSchool has its own file
    // fallback and "nothing found" envelope.
    if (service == QLatin1String("school"))
        return m_school->answer(rest, request);
    // What it printed at its start, for an app started again against it (scripts/run-demo).
    if (service == QLatin1String("control") && rest == QLatin1String("settings"))
        return FakeReply::json(settings().toUtf8()).withContentType("text/plain; charset=utf-8");
    // When playbackVideoReply declines, the request continues to the generic file lookup and then
    // to the envelope below.
    if (service == QLatin1String("video")) {
        if (auto reply = playbackVideoReply(*this, rest, request))
            return *reply;
    }
    // Only on 127.0.0.1, as the whole server: whoever can reach it runs the demo.
    if (service == QLatin1String("control")
        && (rest == QLatin1String("classroom") || rest.startsWith(QLatin1String("classroom/")))) {
        // "classroom/start/" gives the command "start"; "classroom" alone gives an empty command.
        QString command = rest.mid(QLatin1String("classroom").size());
        while (command.startsWith(QLatin1Char('/')))
            command.remove(0, 1);
        while (command.endsWith(QLatin1Char('/')))
            command.chop(1);
        return m_liveClass->answer(command, request);
    }

    if (service == QLatin1String("central") && centralAliases().contains(rest)) {
        if (auto reply = fileReply(centralAliases().value(rest)))
            return *reply;
    }
    // "download/" and "download" both have an empty rest, so both get the index page.
    if (service == QLatin1String("download") && rest.isEmpty()) {
        if (auto reply = fileReply(QStringLiteral("download/index.html")))
            return *reply;
    }
    // The full path is tried as given first, then with ".json" added, so "central/foo" can be
    // served from "central/foo.json".
    if (auto reply = fileReply(path))
        return *reply;
    if (auto reply = fileReply(path + QStringLiteral(".json")))
        return *reply;
    // The video server speaks the school's envelope too.
    if (service == QLatin1String("video"))
        return DemoSchool::nothingFound();
    return FakeReply::httpStatus(404);
}

void DemoServer::log(const RecordedRequest &request, const FakeReply &reply) const
{
    // Field names only: passwords, codes and session ids travel in the values.
    QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char(' ')
            + QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    // Only the field names are logged; values are never written.
    const QStringList names = request.fieldNames();
    if (!names.isEmpty())
        line += QStringLiteral(" [") + names.join(QLatin1Char(',')) + QLatin1Char(']');
    for (const UploadedFile &file : request.files)
        line += QStringLiteral(" +file:") + file.fieldName;
    line += QStringLiteral(" -> ") + QString::number(reply.status);
    // STATUS is logged only when the type is exactly "application/json"; a body that is not a JSON
    // object gives an empty object, so no STATUS is added.
    if (reply.contentType == "application/json") {
        const QJsonValue status = QJsonDocument::fromJson(reply.body).object().value(QLatin1String("STATUS"));
        if (!status.isUndefined())
            line += QStringLiteral(" STATUS ") + status.toVariant().toString();
    }
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    std::fflush(stderr);
}
