/*
 * Answers the lesson player. One handler registered on the school gives each lesson's two video
 * addresses. playbackVideoReply takes the paths the caller hands it and serves the index points,
 * the menu type and the media files from the build-time media directory. Every address is built
 * from the server's base at each request and points at the media/ route.
 */
#include "DemoSchool.h"
#include "DemoServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

// Recorded lessons: three lessons of the menu types "2", "3" and "4", the clips and index pictures
// made at build time by the ffmpeg command, served with Range like a video server.

namespace {

QString mediaDir()
{
    // The directory is fixed at build time through a compile definition.
    return QStringLiteral(KELVARO_DEMO_MEDIA_DIR);
}

} // namespace

void registerPlaybackHandlers(DemoSchool &school)
{
    DemoServer *server = &school.server();
    // A registered lesson id gets both the classroom and the courseware clip. Lesson 3 gets an
    // empty classroom address, and lesson 4 gets a courseware name that differs from the other
    // lessons'. Ids without the demo-lesson- prefix, an empty id included, fail with code 2.
    school.add(QStringLiteral("app/playback/get_playback_urls.action"), [server](const RecordedRequest &request) {
        const QString lesson = request.field(QStringLiteral("course_id"));
        const QString media = server->base() + QStringLiteral("/video/media/");
        QJsonObject result{{"id", lesson},
                           {"teacher_url", media + QStringLiteral("classroom.mp4")},
                           {"courseware_url", media + QStringLiteral("courseware.mp4")}};
        if (lesson == QLatin1String("demo-lesson-3"))
            result.insert(QStringLiteral("teacher_url"), QString());   // no classroom recording
        else if (lesson == QLatin1String("demo-lesson-4"))
            result.insert(QStringLiteral("courseware_url"), media + QStringLiteral("lost-courseware.mp4"));
        else if (!lesson.startsWith(QLatin1String("demo-lesson-")))
            return FakeReply::failure(2, QString());
        return FakeReply::envelope(result);
    });
}

// Returns std::nullopt for any path outside its own routes, so the caller can try other handlers.
std::optional<FakeReply> playbackVideoReply(const DemoServer &server, const QString &path, const RecordedRequest &request)
{
    if (path == QLatin1String("webservices/kvro.shtml")) {
        if (request.field(QStringLiteral("method")) != QLatin1String("getPicInfo"))
            return DemoSchool::nothingFound();
        QJsonArray points;
        // Six index points, 5 seconds apart, at 0, 5, … 25, with pictures index-1.jpg to
        // index-6.jpg.
        for (int i = 0; i < 6; ++i) {
            points.append(QJsonObject{{"time", QString::number(i * 5)},
                                      {"pic", server.base() + QStringLiteral("/video/media/index-%1.jpg").arg(i + 1)}});
        }
        return FakeReply::envelope(points);
    }
    if (path == QLatin1String("webservices/app_kvro.shtml"))
        return FakeReply::envelope(QJsonArray{QJsonObject{{"menu_type", "4"}}});
    if (!path.startsWith(QLatin1String("media/")))
        return std::nullopt;
    // The file name after "media/". Names that are empty, contain '/' or begin with '.' are
    // refused, so a request cannot reach outside the media directory, and ".." is among those
    // refused.
    const QString name = path.mid(6);
    if (name.isEmpty() || name.contains(u'/') || name.startsWith(u'.'))
        return FakeReply::httpStatus(404);
    QFile file(QDir(mediaDir()).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return FakeReply::httpStatus(404);
    // The type is chosen by extension only: .jpg is JPEG, and anything else is sent as MP4.
    const QByteArray type = name.endsWith(QLatin1String(".jpg")) ? "image/jpeg" : "video/mp4";
    return FakeReply::media(file.readAll(), type);
}
