#include "platform/FfmpegLibrary.h"

#include "platform/Logging.h"

#include <QLibrary>
#include <QMutex>

#include <atomic>
#include <map>
#include <memory>

namespace FfmpegLibrary {

namespace {

FfmpegApi g_api;
std::atomic<bool> g_loaded{false};

struct LibraryName
{
    const char *name;
    int major;
};

// Dependencies first, so that each library finds what it needs already mapped.
constexpr LibraryName kLibraries[] = {
    {"avutil", LIBAVUTIL_VERSION_MAJOR},     {"swresample", LIBSWRESAMPLE_VERSION_MAJOR},
    {"swscale", LIBSWSCALE_VERSION_MAJOR},   {"avcodec", LIBAVCODEC_VERSION_MAJOR},
    {"avformat", LIBAVFORMAT_VERSION_MAJOR},
};

bool tryLoad(QString *error)
{
    // The handles only look the functions up: a library stays loaded once loaded, and is never
    // unloaded, not even at exit, while a decoding thread may still be inside it. The ones loaded
    // before a failure stay mapped, harmlessly, for the next try.
    std::map<QString, std::unique_ptr<QLibrary>> libraries;
    for (const LibraryName &entry : kLibraries) {
        auto library = std::make_unique<QLibrary>(QString::fromLatin1(entry.name), entry.major);
        library->setLoadHints(QLibrary::PreventUnloadHint);
        if (!library->load()) {
            *error = library->errorString();
            return false;
        }
        libraries.emplace(QString::fromLatin1(entry.name), std::move(library));
    }
    FfmpegApi api;
#define KELVARO_FFMPEG_RESOLVE(library, function)                                                      \
    api.function = reinterpret_cast<decltype(api.function)>(libraries.at(QStringLiteral(#library))->resolve(#function)); \
    if (!api.function) {                                                                            \
        *error = QStringLiteral("missing " #function);                                              \
        return false;                                                                               \
    }
    KELVARO_FFMPEG_FUNCTIONS(KELVARO_FFMPEG_RESOLVE)
#undef KELVARO_FFMPEG_RESOLVE
    g_api = api;
    return true;
}

} // namespace

const FfmpegApi *load(QString *error)
{
    if (g_loaded.load(std::memory_order_acquire))
        return &g_api;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (g_loaded.load(std::memory_order_relaxed))
        return &g_api;
    QString why;
    if (!tryLoad(&why)) {
        qCWarning(lcMedia) << "cannot load FFmpeg:" << why;
        if (error)
            *error = QStringLiteral("FFmpeg cannot be loaded: ") + why;
        return nullptr;
    }
    g_loaded.store(true, std::memory_order_release);
    return &g_api;
}

bool isLoaded()
{
    return g_loaded.load(std::memory_order_acquire);
}

const FfmpegApi &api()
{
    Q_ASSERT(isLoaded());
    return g_api;
}

} // namespace FfmpegLibrary
