#pragma once

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// The FFmpeg functions the program calls, taken from FFmpeg's libraries when the first stream is
// opened rather than linked. Linked, they bring more than a hundred further libraries (every codec's
// own, TLS, SVG) into every start, for lessons that most sessions never play. The headers still
// give the types and the inline helpers (av_q2d); the major versions they name pick the libraries,
// so the program never calls into a library of another ABI.
#define KELVARO_FFMPEG_FUNCTIONS(X)                                                                  \
    X(avutil, av_strerror) X(avutil, av_dict_set) X(avutil, av_dict_free) X(avutil, av_frame_alloc)   \
    X(avutil, av_frame_free) X(avutil, av_frame_unref) X(avutil, av_frame_clone)                      \
    X(avutil, av_channel_layout_default) X(avutil, av_channel_layout_copy)                            \
    X(avutil, av_channel_layout_uninit)                                                               \
    X(swresample, swr_alloc_set_opts2) X(swresample, swr_init) X(swresample, swr_free)                \
    X(swresample, swr_close) X(swresample, swr_get_out_samples) X(swresample, swr_convert)            \
    X(swscale, sws_getCachedContext) X(swscale, sws_scale) X(swscale, sws_freeContext)                \
    X(avcodec, avcodec_find_decoder) X(avcodec, avcodec_alloc_context3)                               \
    X(avcodec, avcodec_parameters_to_context) X(avcodec, avcodec_open2)                               \
    X(avcodec, avcodec_free_context) X(avcodec, avcodec_send_packet) X(avcodec, avcodec_receive_frame) \
    X(avcodec, avcodec_flush_buffers) X(avcodec, av_packet_alloc) X(avcodec, av_packet_free)          \
    X(avcodec, av_packet_unref)                                                                       \
    X(avformat, avformat_alloc_context) X(avformat, avformat_open_input)                              \
    X(avformat, avformat_find_stream_info) X(avformat, avformat_close_input)                          \
    X(avformat, av_find_best_stream) X(avformat, av_read_frame) X(avformat, av_seek_frame)

struct FfmpegApi
{
#define KELVARO_FFMPEG_MEMBER(library, function) decltype(&::function) function = nullptr;
    KELVARO_FFMPEG_FUNCTIONS(KELVARO_FFMPEG_MEMBER)
#undef KELVARO_FFMPEG_MEMBER
};

namespace FfmpegLibrary {

// Loads the libraries on the first call (from any thread; one load at a time) and keeps them.
// nullptr, with the reason in *error, when a library or a function is missing; a later call tries
// again.
const FfmpegApi *load(QString *error = nullptr);

// Whether load() has succeeded, without trying: what was never loaded has made nothing to free.
bool isLoaded();

// The functions, once load() has succeeded.
const FfmpegApi &api();

} // namespace FfmpegLibrary
