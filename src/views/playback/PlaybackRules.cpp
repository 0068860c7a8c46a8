/*
 * Pure playback arithmetic: seek clamping, drift correction, audio-frame choice, clock text, index
 * highlight and scroll offset, and starting buffer limits. Only TickCorrection keeps state, in
 * fields its caller owns.
 */
#include "views/playback/PlaybackRules.h"

#include <algorithm>
#include <cmath>

namespace PlaybackRules {

double clampSeek(double position, double duration)
{
    if (!std::isfinite(position))
        position = 0;
    if (!std::isfinite(duration))
        duration = 0;
    // A duration of 100 and a position of 120 give 99; a duration below 1 gives 0, because the max
    // wins.
    return std::max(0.0, std::min(duration - 1.0, position));
}

double TickCorrection::next(double moviePosition, double now, bool buffered)
{
    // A buffering tick neither corrects nor moves the baseline.
    if (buffered)
        return 0;
    if (correctionTime == 0) {
        correctionTime = now;
        correctionPosition = moviePosition;
        return 0;
    }
    // This is how much further the movie ran than the clock since the baseline: 10.3 s of movie in
    // 10.0 s gives 0.3.
    const double c = (moviePosition - correctionPosition) - (now - correctionTime);
    if (!std::isfinite(c) || c > 1.0 || c < -1.0) {
        // A jump of more than a second (a seek, a stall) drops the baseline, and the next call
        // sets it afresh.
        correctionTime = 0;
        return 0;
    }
    return c;
}

AudioPick pickAudio(double moviePosition, double framePosition, int queued)
{
    const double delta = moviePosition - framePosition;
    // A frame more than 0.1 s ahead waits; one more than 0.1 s behind is dropped only while
    // another frame is queued behind it.
    if (delta < -0.1)
        return AudioPick::Hold;
    if (delta > 0.1 && queued > 1)
        return AudioPick::Drop;
    return AudioPick::Take;
}

QString timeText(double seconds)
{
    // Beyond a few thousand years nobody reads the clock; the cap keeps the integer arithmetic sound.
    constexpr double kCap = 1e11;
    qint64 s = 0;
    if (std::isfinite(seconds) && seconds > 0)
        s = qint64(std::min(seconds, kCap));
    // For example, 125 gives "2:05" and 3725 gives "1:02:05".
    if (s < 3600)
        return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

bool isAtEnd(const QString &leftText)
{
    // It compares against timeText's exact output for one or two seconds left.
    return leftText == QLatin1String("0:02") || leftText == QLatin1String("0:01");
}

std::optional<int> highlightFor(const QList<qint64> &times, double position, bool isProgress)
{
    if (times.isEmpty() || !std::isfinite(position))
        return std::nullopt;
    // The position is truncated toward zero, so 12.9 matches a point at 12.
    const qint64 t = qint64(std::clamp(position, -1e15, 1e15));
    for (int i = 0; i < times.size(); ++i) {
        if (times.at(i) == t)
            return i;
        // The times are read as ascending: with {0, 10, 20} and a position of 15, a progress
        // lookup gives 1 and a plain one gives none.
        if (times.at(i) > t) {
            if (isProgress && i > 0)
                return i - 1;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

int stripOffset(int index, double buttonWidth)
{
    if (index < 5)
        return 0;
    // For example, index 5 with 90-pixel buttons gives 30 - 18 + 90 = 102.
    return int(6 * index - 18 + (index - 4) * buttonWidth);
}

BufferLimits bufferLimits(bool network, bool validVideo)
{
    BufferLimits limits = network ? BufferLimits{2.0, 4.0} : BufferLimits{0.2, 0.4};
    // Only the minimum is scaled by ten; the maximum keeps its value.
    if (!validVideo)
        limits.minDuration *= 10;
    return limits;
}

} // namespace PlaybackRules
