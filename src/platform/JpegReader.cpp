#include "platform/JpegReader.h"

#include "platform/PictureCost.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <algorithm>
#include <cstring>

// libjpeg reports an error by calling error_exit, which must not return: it leaves by a long jump
// back into decode(). Such a jump skips destructors, so decode() and what libjpeg calls back hold no
// object that has one: what they fill lives outside them.

struct JpegReader::Failure
{
    jpeg_error_mgr manager;   // first: libjpeg hands back a pointer to it
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    char *message = nullptr;
    const DecodeDeadline *deadline = nullptr;
};

namespace {

[[noreturn]] void jpegFailed(j_common_ptr info)
{
    auto *failure = reinterpret_cast<JpegReader::Failure *>(info->err);
    if (failure->message[0] == '\0')
        (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

// Warnings (a damaged scan, a scan out of order) are decoded past, as libjpeg does; nothing is printed.
void jpegWarned(j_common_ptr)
{
}

void stopIf(j_common_ptr info, const char *why)
{
    auto *failure = reinterpret_cast<JpegReader::Failure *>(info->err);
    std::snprintf(failure->message, 200, "%s", why);
    jpegFailed(info);
}

// Called by libjpeg between rows of every pass and every scan it reads.
void jpegProgressed(j_common_ptr info)
{
    auto *failure = reinterpret_cast<JpegReader::Failure *>(info->err);
    auto *decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > PictureCost::kMaxJpegScans)
        stopIf(info, "it has far more scans than any picture");
    if (failure->deadline->reached())
        stopIf(info, failure->deadline->why());
}

} // namespace

JpegReader::JpegReader(const QByteArray &bytes) : m_bytes(bytes)
{
}

QImage JpegReader::read(int eighths, const DecodeDeadline &deadline)
{
    m_error[0] = '\0';
    jpeg_decompress_struct info;
    Failure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFailed;
    failure.manager.output_message = jpegWarned;
    failure.message = m_error;
    failure.deadline = &deadline;
    jpeg_create_decompress(&info);
    QImage image;
    if (!decode(info, failure, std::clamp(eighths, 1, 8), image))
        image = QImage();
    jpeg_destroy_decompress(&info);
    return image;
}

bool JpegReader::decode(jpeg_decompress_struct &info, Failure &failure, int eighths, QImage &image)
{
    // Everything a jump back here would leave behind is outside this function.
    if (setjmp(failure.jump))
        return false;
    // libjpeg's buffers (the coefficients of every scan among them) are held to the bound: past it,
    // it would need a file to swap to, which it has not, and fails.
    info.mem->max_memory_to_use = long(PictureCost::kMaxDecodeBytes);
    failure.progress.progress_monitor = jpegProgressed;
    info.progress = &failure.progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(m_bytes.constData()), (unsigned long)m_bytes.size());
    jpeg_read_header(&info, TRUE);
    info.scale_num = unsigned(eighths);
    info.scale_denom = 8;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Qt's 32-bit pixels are a word of alpha, red, green and blue: in memory the order of the bytes
    // depends on the machine.
    info.out_color_space = cmyk ? JCS_CMYK : (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB);
    jpeg_start_decompress(&info);
    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image.isNull())
        stopIf(reinterpret_cast<j_common_ptr>(&info), "out of memory");
    if (cmyk)
        m_cmykRow.resize(size_t(info.output_width) * 4);
    // Adobe's writers store CMYK inverted, and say so in their marker.
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW row = cmyk ? m_cmykRow.data() : image.scanLine(y);
        jpeg_read_scanlines(&info, &row, 1);
        if (!cmyk)
            continue;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        const unsigned char *in = m_cmykRow.data();
        for (JDIMENSION x = 0; x < info.output_width; ++x, in += 4) {
            const int c = inverted ? in[0] : 255 - in[0];
            const int m = inverted ? in[1] : 255 - in[1];
            const int yellow = inverted ? in[2] : 255 - in[2];
            const int k = inverted ? in[3] : 255 - in[3];
            out[x] = qRgb(c * k / 255, m * k / 255, yellow * k / 255);
        }
    }
    // What follows the last row (more scans of a damaged file, trailing markers) shows nothing more.
    jpeg_abort_decompress(&info);
    return true;
}
