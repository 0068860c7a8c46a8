// libFuzzer target: scripts/fuzz builds and runs it; the replay test runs its corpus.
#include "PictureFuzzEntries.h"

#include <QCoreApplication>
#include <QLoggingCategory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    // Qt's readers warn of every damaged input, which a run is not to be spent writing.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.*=false"));
    PictureFuzz::loadReaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!PictureFuzz::decodePicture(data, size))
        __builtin_trap();
    return 0;
}
