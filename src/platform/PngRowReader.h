#pragma once

#include "platform/DecodeDeadline.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

struct png_struct_def;
struct png_info_def;

// Reads a PNG a row at a time into a picture of its size or smaller, so that it never holds more than
// a row of the stored picture however large that is: each pixel of the result is the average of the
// stored pixels it covers. Every kind of PNG (palette, grey, 16 bits, transparency) comes out as 8-bit
// RGBA. An interlaced PNG is stored in passes that each cross the whole picture, so no row of the
// result is known before the last pass: it is read whole, at 8 bits a channel, and reduced from there.
class PngRowReader
{
public:
    explicit PngRowReader(const QByteArray &bytes);
    ~PngRowReader();
    PngRowReader(const PngRowReader &) = delete;
    PngRowReader &operator=(const PngRowReader &) = delete;

    // Invalid when the header cannot be read.
    QSize size() const { return m_size; }
    bool isInterlaced() const { return m_interlaced; }
    // The picture reduced to size, which is no larger than size() either way. Null when the bytes
    // end early or are damaged, or the deadline came between two rows: errorString() says why.
    QImage read(const QSize &size, const DecodeDeadline &deadline = DecodeDeadline::fromNow());
    QString errorString() const;

private:
    struct Input
    {
        const unsigned char *data = nullptr;
        size_t size = 0;
        size_t offset = 0;
        const DecodeDeadline *deadline = nullptr;
    };

    static void readBytes(png_struct_def *png, unsigned char *out, size_t length);
    static void rowRead(png_struct_def *png, unsigned int row, int pass);
    bool readHeader();
    bool readRows(QImage &image);
    bool readInterlaced(QImage &image);
    bool readWhole(unsigned char **rows);
    void addRow(int y, const unsigned char *row, QImage &image);

    QByteArray m_bytes;
    Input m_input;
    png_struct_def *m_png = nullptr;
    png_info_def *m_info = nullptr;
    QSize m_size;
    bool m_interlaced = false;
    bool m_alpha = false;
    // libpng's message, kept in place: its error handler leaves by a long jump.
    char m_error[128] = {};

    // The reduction: one stored row, and the sums of the result's row that the stored rows fill.
    std::vector<unsigned char> m_row;
    std::vector<quint64> m_sums;
    std::vector<int> m_columnStart;   // the first stored column of each result column, and the end
};
