#include "DemoWhiteboard.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The teacher's drawing area.
constexpr int kBoardWidth = 1024;
constexpr int kBoardHeight = 630;
// The student's phone draws the board over its 320 x 504 drawing area, x scaled by 320 / 1024 and y
// by 504 / (630 + 70), and shows the page fitted to its width, centred in the 446 points above its
// bottom bar.
constexpr double kPhoneWidth = 320;
constexpr double kPhoneDrawingHeight = 504;
constexpr double kPhoneDocumentHeight = 504 - 58;
// The page the strokes are laid out on: the courseware's, whose text rows are 50 points apart from
// a baseline at 150.
constexpr double kLayoutWidth = 842;
constexpr double kLayoutHeight = 595;
constexpr int kPenWidth = 4;
constexpr int kEraserWidth = 16;

constexpr double underlineY(int row)
{
    return 159 + 50 * row;
}

QList<QPointF> wave(double fromX, double toX, double y)
{
    QList<QPointF> points;
    for (double x = fromX; x <= toX; x += 12)
        points.append({x, y + 3 * std::sin((x - fromX) / 12)});
    return points;
}

QList<QPointF> ring(QPointF centre, double radiusX, double radiusY)
{
    QList<QPointF> points;
    for (int i = 0; i <= 28; ++i) {
        const double angle = 2 * std::numbers::pi * i / 28;
        points.append(centre + QPointF(radiusX * std::cos(angle), radiusY * std::sin(angle)));
    }
    return points;
}

QJsonObject board()
{
    return {{"viewWidth", kBoardWidth}, {"viewHeight", kBoardHeight}};
}

} // namespace

QJsonObject DemoWhiteboard::plain(Action action)
{
    QJsonObject info = board();
    info.insert(QStringLiteral("action"), action);
    return info;
}

QJsonObject DemoWhiteboard::notePicture()
{
    // A sticky note as the teacher's side places one: shapes only, the server has no fonts. Its frame
    // is in the student's screen points: pictures are not scaled.
    QImage image(QSize(160, 120), QImage::Format_ARGB32);
    image.fill(QColor(255, 236, 140));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 80, 40), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(20, 30, 140, 30);
    painter.drawLine(20, 60, 110, 60);
    painter.drawEllipse(QPointF(120, 90), 18, 18);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    QJsonObject info = plain(Picture);
    info.insert(QStringLiteral("serBitmap"), QJsonObject{{"startX", 60}, {"startY", 80}, {"bitmapWidth", 160},
                                                         {"bitmapHeight", 120},
                                                         {"bitmapBase64", QString::fromLatin1(png.toBase64())}});
    return info;
}

QJsonObject DemoWhiteboard::underline(int row, int colour) const
{
    return stroke(wave(80, 520, underlineY(row)), colour, false);
}

QJsonObject DemoWhiteboard::eraseFirstRow() const
{
    return stroke({{70, underlineY(0)}, {530, underlineY(0)}}, Red, true);
}

QList<DemoWhiteboard::Step> DemoWhiteboard::script() const
{
    // Six strokes apart from each other: three along the top rows, three down the left half below
    // them, clear of the picture, which lies over the lower right of the page.
    const QList<QPointF> tick{{600, 148}, {628, 176}, {700, 112}};
    const QList<QPointF> arrow{{80, 470}, {280, 470}, {260, 456}, {280, 470}, {260, 484}};
    QList<Step> steps{
            {QStringLiteral("orange underline, top left"), stroke(wave(80, 300, underlineY(0)), Orange, false)},
            {QStringLiteral("magenta ring, top middle"), stroke(ring({440, 140}, 90, 28), Magenta, false)},
            {QStringLiteral("blue tick, top right"), stroke(tick, Blue, false)},
            {QStringLiteral("black underline, left"), stroke(wave(80, 300, underlineY(4)), Black, false)},
            {QStringLiteral("green ring, left"), stroke(ring({190, 398}, 110, 24), Green, false)},
            {QStringLiteral("red arrow, lower left"), stroke(arrow, Red, false)},
    };
    QJsonObject picture = notePicture();
    QJsonObject bitmap = picture.value(QLatin1String("serBitmap")).toObject();
    bitmap.insert(QStringLiteral("startX"), 150);
    bitmap.insert(QStringLiteral("startY"), 95);
    picture.insert(QStringLiteral("serBitmap"), bitmap);
    steps.append({QStringLiteral("note picture, lower right"), picture});
    steps.append({QStringLiteral("eraser through the underline, the ring and the picture"),
                  stroke({{70, 150}, {560, 150}, {760, 520}}, Red, true)});
    steps.append({QStringLiteral("undo (the eraser stroke)"), plain(Undo)});
    steps.append({QStringLiteral("redo (the eraser stroke)"), plain(Redo)});
    steps.append({QStringLiteral("clear"), plain(Clear)});
    return steps;
}

QJsonObject DemoWhiteboard::stroke(const QList<QPointF> &onPage, int colour, bool eraser) const
{
    QJsonArray points;
    for (const QPointF &point : onPage) {
        const QPointF at = onBoard(point);
        points.append(QStringLiteral("{%1, %2}").arg(at.x(), 0, 'f', 1).arg(at.y(), 0, 'f', 1));
    }
    QJsonObject info = plain(Line);
    info.insert(QStringLiteral("trajectory"),
                QJsonObject{{"colorHex", colour},
                            {"lineMode", eraser ? "erase_line" : "default_line"},
                            {"trajectoryWidth", eraser ? kEraserWidth : kPenWidth},
                            {"serPointFs", points}});
    return info;
}

QPointF DemoWhiteboard::onBoard(QPointF onPage) const
{
    const double aspect = m_page.isValid() && m_page.width() > 0 ? m_page.height() / m_page.width()
                                                                : kLayoutHeight / kLayoutWidth;
    const double u = onPage.x() / kLayoutWidth;
    const double v = onPage.y() / kLayoutHeight;
    // The app centres the page, fitted to its width, in the document area above its bottom bar.
    const double pageHeightOnPhone = kPhoneWidth * aspect;
    const double pageTop = std::max(0.0, (kPhoneDocumentHeight - pageHeightOnPhone) / 2);
    return {u * kBoardWidth, (pageTop + v * pageHeightOnPhone) * (kBoardHeight + 70) / kPhoneDrawingHeight};
}
