// The fuzz targets are built without the program's library: its media category, quiet below warnings
// so that a run is not spent writing logs.
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMedia, "kelvaro.media", QtWarningMsg)
// The picture decoder's category, quiet in the same way: every refused input says why at info.
Q_LOGGING_CATEGORY(lcNet, "kelvaro.net", QtWarningMsg)
