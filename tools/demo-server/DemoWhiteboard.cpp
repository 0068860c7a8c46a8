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
// by 504 / (630 + 70), and shows the page fitted into the 320 x 446 document area above its bottom
// bar (the drawing area's top part), centred both ways, as its page view does.
constexpr double kPhoneWidth = 320;
constexpr double kPhoneDrawingHeight = 504;
constexpr double kPhoneDocumentHeight = 504 - 58;
constexpr int kPenWidth = 4;
constexpr int kEraserWidth = 16;
// The script's note, drawn smaller than the picture action's, at the page's lower right.
constexpr double kNoteWidth = 112;
constexpr double kNoteHeight = 84;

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

double DemoWhiteboard::across(double fraction) const
{
    return m_layout.textLeft + fraction * (m_layout.textRight - m_layout.textLeft);
}

QRectF DemoWhiteboard::pageOnPhone() const
{
    const QSizeF page = m_layout.page.isValid() && !m_layout.page.isEmpty() ? m_layout.page : QSizeF(842, 595);
    const QSizeF fitted = page.scaled(QSizeF(kPhoneWidth, kPhoneDocumentHeight), Qt::KeepAspectRatio);
    // Whole points, as the page view lays it out.
    const double width = std::max(1.0, std::floor(fitted.width()));
    const double height = std::max(1.0, std::floor(fitted.height()));
    return {std::floor((kPhoneWidth - width) / 2), std::floor((kPhoneDocumentHeight - height) / 2), width, height};
}

QJsonObject DemoWhiteboard::underline(int row, int colour) const
{
    return stroke(wave(across(0), across(1), baseline(row) + m_layout.underlineDrop), colour, false);
}

QJsonObject DemoWhiteboard::eraseFirstRow() const
{
    const double y = baseline(0) + m_layout.underlineDrop;
    return stroke({{across(0) - 10, y}, {across(1) + 10, y}}, Red, true);
}

QList<DemoWhiteboard::Step> DemoWhiteboard::script() const
{
    // Six strokes apart from each other: three along the first row, three down the left half below
    // them, clear of the note picture, which lies over the lower right of the page.
    const double spacing = m_layout.rowSpacing;
    const double width = m_layout.textRight - m_layout.textLeft;
    const double tickX = m_layout.textRight + 0.18 * width;
    const QList<QPointF> tick{{tickX, baseline(0) - 2}, {tickX + 0.065 * width, baseline(0) + 0.52 * spacing},
                              {tickX + 0.23 * width, baseline(0) - 0.76 * spacing}};
    const double arrowY = baseline(6) + 0.4 * spacing;
    const QList<QPointF> arrow{{across(0), arrowY}, {across(0.45), arrowY}, {across(0.41), arrowY - 0.28 * spacing},
                               {across(0.45), arrowY}, {across(0.41), arrowY + 0.28 * spacing}};
    QList<Step> steps{
            {QStringLiteral("orange underline, first row"),
             stroke(wave(across(0), across(0.5), baseline(0) + m_layout.underlineDrop), Orange, false)},
            {QStringLiteral("magenta ring, first row"),
             stroke(ring({across(0.82), baseline(0) - 0.2 * spacing}, 0.2 * width, 0.56 * spacing), Magenta, false)},
            {QStringLiteral("blue tick, right of the first row"), stroke(tick, Blue, false)},
            {QStringLiteral("black underline, fifth row"),
             stroke(wave(across(0), across(0.5), baseline(4) + m_layout.underlineDrop), Black, false)},
            {QStringLiteral("green ring, left"),
             stroke(ring({across(0.25), baseline(4) + 0.96 * spacing}, 0.25 * width, 0.48 * spacing), Green, false)},
            {QStringLiteral("red arrow, lower left"), stroke(arrow, Red, false)},
    };
    // The note's frame is in the phone's points: its lower right corner near the page's.
    const QRectF page = pageOnPhone();
    const QRectF note(page.left() + 0.97 * page.width() - kNoteWidth, page.top() + 0.92 * page.height() - kNoteHeight,
                      kNoteWidth, kNoteHeight);
    QJsonObject picture = notePicture();
    QJsonObject bitmap = picture.value(QLatin1String("serBitmap")).toObject();
    bitmap.insert(QStringLiteral("startX"), std::round(note.x()));
    bitmap.insert(QStringLiteral("startY"), std::round(note.y()));
    bitmap.insert(QStringLiteral("bitmapWidth"), kNoteWidth);
    bitmap.insert(QStringLiteral("bitmapHeight"), kNoteHeight);
    picture.insert(QStringLiteral("serBitmap"), bitmap);
    steps.append({QStringLiteral("note picture, lower right"), picture});
    const QPointF noteOnPage((note.center().x() - page.left()) / page.width() * m_layout.page.width(),
                             (note.center().y() - page.top()) / page.height() * m_layout.page.height());
    steps.append({QStringLiteral("eraser through the underline, the ring and the picture"),
                  stroke({{across(0) - 10, baseline(0)}, {across(1) + 40, baseline(0)}, noteOnPage}, Red, true)});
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
    const QRectF page = pageOnPhone();
    const QPointF onPhone(page.left() + onPage.x() / m_layout.page.width() * page.width(),
                          page.top() + onPage.y() / m_layout.page.height() * page.height());
    return {onPhone.x() * kBoardWidth / kPhoneWidth, onPhone.y() * (kBoardHeight + 70) / kPhoneDrawingHeight};
}
