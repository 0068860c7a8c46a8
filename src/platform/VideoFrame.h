#pragma once

#include <QtGlobal>

#include <memory>

struct AVFrame;

// One decoded picture as the decoder made it (any pixel format), shared without copying its planes.
// It becomes RGB only when a frame view shows it.
struct VideoFrame
{
    std::shared_ptr<AVFrame> frame;
    double position = 0;   // seconds from the stream's start
    double duration = 0;   // seconds
    quint64 generation = 0;   // the seek it belongs to; frames of an older seek are stale

    bool isNull() const { return !frame; }
    // Takes a new reference to src; src stays the caller's.
    static std::shared_ptr<AVFrame> reference(const AVFrame *src);
};
