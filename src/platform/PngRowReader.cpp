#include "platform/PngRowReader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

// libpng reports an error by a long jump back into the function that set it up. Such a jump skips
// destructors, so the functions that set a jump point (readHeader, readRows, readWhole) and everything
// libpng calls back (the handlers below) hold no object that has one: what they fill lives outside them.

namespace {

[[noreturn]] void pngFailed(png_structp png, png_const_charp message)
{
    char *kept = static_cast<char *>(png_get_error_ptr(png));
    std::strncpy(kept, message ? message : "", 127);
    kept[127] = '\0';
    png_longjmp(png, 1);
}

void pngWarned(png_structp, png_const_charp)
{
}

} // namespace

void PngRowReader::readBytes(png_struct_def *png, unsigned char *out, size_t length)
{
    auto *input = static_cast<Input *>(png_get_io_ptr(png));
    if (length > input->size - input->offset)
        png_error(png, "the picture ends early");
    std::memcpy(out, input->data + input->offset, length);
    input->offset += length;
}

void PngRowReader::rowRead(png_struct_def *png, unsigned int, int)
{
    const auto *input = static_cast<const Input *>(png_get_io_ptr(png));
    if (input->deadline && input->deadline->reached())
        png_error(png, input->deadline->why());
}

PngRowReader::PngRowReader(const QByteArray &bytes) : m_bytes(bytes)
{
    m_input.data = reinterpret_cast<const unsigned char *>(m_bytes.constData());
    m_input.size = size_t(m_bytes.size());
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, m_error, pngFailed, pngWarned);
    if (m_png)
        m_info = png_create_info_struct(m_png);
    if (!m_png || !m_info) {
        std::strcpy(m_error, "out of memory");
        return;
    }
    png_set_read_fn(m_png, &m_input, readBytes);
    png_set_read_status_fn(m_png, rowRead);
    if (!readHeader())
        m_size = QSize();
}

PngRowReader::~PngRowReader()
{
    png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
}

QString PngRowReader::errorString() const
{
    return QString::fromLatin1(m_error);
}

bool PngRowReader::readHeader()
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_read_info(m_png, m_info);
    const png_uint_32 width = png_get_image_width(m_png, m_info);
    const png_uint_32 height = png_get_image_height(m_png, m_info);
    const int colorType = png_get_color_type(m_png, m_info);
    m_interlaced = png_get_interlace_type(m_png, m_info) != PNG_INTERLACE_NONE;
    m_alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(m_png, m_info, PNG_INFO_tRNS);

    // Whatever is stored comes out as 8-bit red, green, blue and alpha, and an interlaced picture's
    // passes come out as whole rows.
    png_set_expand(m_png);
    png_set_scale_16(m_png);
    png_set_gray_to_rgb(m_png);
    if (!m_alpha)
        png_set_filler(m_png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(m_png);
    png_read_update_info(m_png, m_info);
    if (png_get_channels(m_png, m_info) != 4 || png_get_bit_depth(m_png, m_info) != 8
        || png_get_rowbytes(m_png, m_info) != size_t(width) * 4)
        png_error(m_png, "unexpected pixel layout");
    // libpng refuses sides past a million pixels, so both fit.
    m_size = QSize(int(width), int(height));
    return true;
}

QImage PngRowReader::read(const QSize &size, const DecodeDeadline &deadline)
{
    m_input.deadline = &deadline;
    if (m_size.isEmpty() || size.isEmpty() || size.width() > m_size.width() || size.height() > m_size.height()) {
        if (!m_error[0])
            std::strcpy(m_error, "no picture of that size");
        return {};
    }
    // At its own size the picture is its own result, its alpha left as stored.
    const bool whole = size == m_size;
    const QImage::Format format = !m_alpha ? QImage::Format_RGBX8888
                                  : whole  ? QImage::Format_RGBA8888
                                           : QImage::Format_RGBA8888_Premultiplied;
    QImage image(size, format);
    if (image.isNull()) {
        std::strcpy(m_error, "out of memory");
        return {};
    }
    if (!whole) {
        m_sums.assign(size_t(size.width()) * 4, 0);
        m_columnStart.resize(size_t(size.width()) + 1);
        for (int column = 0; column <= size.width(); ++column)
            m_columnStart[size_t(column)] = int(qint64(column) * m_size.width() / size.width());
    }
    if (m_interlaced)
        return readInterlaced(image) ? image : QImage();
    if (!whole)
        m_row.assign(size_t(m_size.width()) * 4, 0);
    return readRows(image) ? image : QImage();
}

bool PngRowReader::readInterlaced(QImage &image)
{
    QImage stored;
    if (image.size() != m_size) {
        stored = QImage(m_size, m_alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
        if (stored.isNull()) {
            std::strcpy(m_error, "out of memory");
            return false;
        }
    }
    QImage &target = stored.isNull() ? image : stored;
    std::vector<unsigned char *> rows(size_t(m_size.height()));
    for (int y = 0; y < m_size.height(); ++y)
        rows[size_t(y)] = target.scanLine(y);
    if (!readWhole(rows.data()))
        return false;
    if (!stored.isNull()) {
        for (int y = 0; y < m_size.height(); ++y)
            addRow(y, stored.constScanLine(y), image);
    }
    return true;
}

bool PngRowReader::readWhole(unsigned char **rows)
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_read_image(m_png, rows);
    return true;
}

bool PngRowReader::readRows(QImage &image)
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    const bool whole = image.size() == m_size;
    for (int y = 0; y < m_size.height(); ++y) {
        if (whole) {
            png_read_row(m_png, image.scanLine(y), nullptr);
        } else {
            png_read_row(m_png, m_row.data(), nullptr);
            addRow(y, m_row.data(), image);
        }
    }
    // What follows the pixels (text, time) is of no use here, and a damaged tail costs nothing shown.
    return true;
}

void PngRowReader::addRow(int y, const unsigned char *row, QImage &image)
{
    const int columns = image.width();
    const unsigned char *pixel = row;
    quint64 *sum = m_sums.data();
    for (int column = 0; column < columns; ++column, sum += 4) {
        const int end = m_columnStart[size_t(column) + 1];
        quint64 red = 0, green = 0, blue = 0, alpha = 0;
        if (m_alpha) {
            // Summed premultiplied: a transparent pixel's colour must not tint its neighbours.
            for (int x = m_columnStart[size_t(column)]; x < end; ++x, pixel += 4) {
                const unsigned a = pixel[3];
                red += pixel[0] * a;
                green += pixel[1] * a;
                blue += pixel[2] * a;
                alpha += a;
            }
        } else {
            for (int x = m_columnStart[size_t(column)]; x < end; ++x, pixel += 4) {
                red += pixel[0];
                green += pixel[1];
                blue += pixel[2];
            }
        }
        sum[0] += red;
        sum[1] += green;
        sum[2] += blue;
        sum[3] += alpha;
    }

    // Result row r covers the stored rows from r * stored / result on, rounded down, as columns do;
    // it is complete once the last of them is in.
    const qint64 rows = image.height();
    const int outRow = int(((qint64(y) + 1) * rows - 1) / m_size.height());
    const int nextRowStart = int((qint64(outRow) + 1) * m_size.height() / rows);
    if (y + 1 != nextRowStart)
        return;
    const int rowStart = int(qint64(outRow) * m_size.height() / rows);
    const quint64 height = quint64(nextRowStart - rowStart);
    unsigned char *out = image.scanLine(outRow);
    sum = m_sums.data();
    for (int column = 0; column < columns; ++column, sum += 4, out += 4) {
        const quint64 count =
            height * quint64(m_columnStart[size_t(column) + 1] - m_columnStart[size_t(column)]);
        if (m_alpha) {
            const quint64 weight = count * 255;
            out[0] = uchar((sum[0] + weight / 2) / weight);
            out[1] = uchar((sum[1] + weight / 2) / weight);
            out[2] = uchar((sum[2] + weight / 2) / weight);
            out[3] = uchar((sum[3] + count / 2) / count);
        } else {
            out[0] = uchar((sum[0] + count / 2) / count);
            out[1] = uchar((sum[1] + count / 2) / count);
            out[2] = uchar((sum[2] + count / 2) / count);
            out[3] = 0xff;
        }
        sum[0] = sum[1] = sum[2] = sum[3] = 0;
    }
}
