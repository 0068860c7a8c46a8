#pragma once

#include <QList>
#include <QString>

#include <optional>

// The arithmetic of recorded-lesson playback, apart from the threads and views that use it.
namespace PlaybackRules {

// Seek target within the stream: max(0, min(duration - 1, position)); NaN and infinities give 0.
double clampSeek(double position, double duration);

// The drift correction added to the next tick, in seconds. State is kept by the caller; a zero
// correctionTime means "not set".
struct TickCorrection
{
    double correctionTime = 0;
    double correctionPosition = 0;
    double next(double moviePosition, double now, bool buffered);
};

// What the audio callback does with the oldest queued frame while video sets the pace.
enum class AudioPick { Take, Drop, Hold };
AudioPick pickAudio(double moviePosition, double framePosition, int queued);

// "m:ss" below an hour, "h:mm:ss" from an hour on; negative or unreadable times count as 0.
QString timeText(double seconds);
// The remaining time shows the end of the lesson.
bool isAtEnd(const QString &leftText);

// Index-strip highlight for a position: the point whose second it is, or (when following a slider
// seek) the last point not after it. times are the points' seconds in order.
std::optional<int> highlightFor(const QList<qint64> &times, double position, bool isProgress);
// Where the strip scrolls to when point index is highlighted.
int stripOffset(int index, double buttonWidth);

// The buffer limits a player starts with.
struct BufferLimits
{
    double minDuration = 0;
    double maxDuration = 0;
};
BufferLimits bufferLimits(bool network, bool validVideo);

} // namespace PlaybackRules
