#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Test clips made once with the ffmpeg command into the build dir and reused by later runs. Written
// under a temporary name and renamed, so test programs running side by side never read half a clip.
namespace TestClips {

inline QString make(const QString &name, const QStringList &inputs)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/clips");
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name;
    if (QFile::exists(path))
        return path;
    const QString partial = path + QStringLiteral(".%1.part.mp4").arg(QCoreApplication::applicationPid());
    QStringList args{QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error")};
    args << inputs;
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
         << QStringLiteral("ultrafast") << QStringLiteral("-g") << QStringLiteral("50")
         << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p") << QStringLiteral("-c:a")
         << QStringLiteral("aac") << QStringLiteral("-shortest") << QStringLiteral("-movflags")
         << QStringLiteral("+faststart") << partial;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        QFile::remove(partial);
        return {};
    }
    QFile::rename(partial, path);
    QFile::remove(partial);
    return path;
}

// 30 s, 640 x 360, 25 fps, with a tone; the picture shows the running time.
inline QString classroom()
{
    return make(QStringLiteral("classroom-30s.mp4"),
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc2=size=640x360:rate=25:duration=30"), QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=30")});
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace TestClips
