#include "DemoCourse.h"
#include "DemoSchool.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <functional>

// The pictures of the course notes: people's avatars and photos of the blackboard, drawn when asked
// for (the demo server has no GUI application, so they carry shapes, no text). Every picture is also
// served under its thumbnail address, square and 100 pixels wide, as the school's picture service does.

namespace {

QColor hueColor(int number, int saturation, int value)
{
    return QColor::fromHsv((number * 67) % 360, saturation, value);
}

QImage avatar(int number)
{
    QImage image(QSize(200, 200), QImage::Format_RGB32);
    image.fill(hueColor(number, 90, 235));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hueColor(number, 160, 150));
    painter.drawEllipse(QPointF(100, 78), 38, 38);
    painter.drawEllipse(QRectF(35, 128, 130, 130));
    return image;
}

// A blackboard with chalk lines: a heading, a row of boxes linked by arrows (a list, as the lecture
// has it) and a few lines of text, laid out differently for each number.
QImage blackboard(int number)
{
    QImage image(QSize(640, 480), QImage::Format_RGB32);
    image.fill(QColor(40, 78 + (number % 4) * 8, 58));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(0, 440, 640, 40, QColor(150, 110, 70));
    const QColor chalk(240, 240, 230);
    const QColor accent = hueColor(number, 120, 250);
    painter.setPen(QPen(chalk, 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(50, 60, 250 + (number * 37) % 200, 60);

    const int boxes = 2 + number % 4;
    const int top = 120 + (number * 23) % 80;
    for (int i = 0; i < boxes; ++i) {
        const int x = 50 + i * 140;
        painter.setPen(QPen(i == number % boxes ? accent : chalk, 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(x, top, 90, 60);
        painter.drawLine(x + 60, top, x + 60, top + 60);
        if (i + 1 < boxes) {
            painter.setPen(QPen(chalk, 3));
            painter.drawLine(x + 75, top + 30, x + 138, top + 30);
            painter.drawLine(x + 138, top + 30, x + 126, top + 22);
            painter.drawLine(x + 138, top + 30, x + 126, top + 38);
        }
    }
    painter.setPen(QPen(chalk, 3, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 3; ++line) {
        const int y = top + 110 + line * 40;
        painter.drawLine(50, y, 180 + ((number + line) * 89) % 400, y);
    }
    return image;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage thumbnail(const QImage &image)
{
    const QImage scaled = image.scaled(QSize(100, 100), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - 100) / 2, (scaled.height() - 100) / 2, 100, 100);
}

FakeReply pngReply(const QImage &image)
{
    FakeReply reply;
    reply.contentType = "image/png";
    reply.body = png(image);
    return reply;
}

void addPicture(DemoSchool &school, const QString &path, std::function<QImage()> draw)
{
    school.add(path, [draw](const RecordedRequest &) { return pngReply(draw()); });
    school.add(path + QStringLiteral("_z100x100"), [draw](const RecordedRequest &) { return pngReply(thumbnail(draw())); });
}

} // namespace

void registerCoursePictureHandlers(DemoSchool &school)
{
    for (int number = 1; number <= DemoCourse::kAvatarCount; ++number)
        addPicture(school, DemoCourse::avatarPath(number), [number] { return avatar(number); });
    for (int number = 1; number <= DemoCourse::kNotePictureCount; ++number)
        addPicture(school, DemoCourse::notePicturePath(number), [number] { return blackboard(number); });
}
