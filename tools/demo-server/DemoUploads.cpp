#include "DemoSchool.h"
#include "DemoServer.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QPainter>

#include <memory>

// The demo school's pictures and downloads.
//
// Uploaded pictures are kept in memory and served back under
// "school/files/uploads/picture?id=<n>" (a thumbnail address, the same followed by "_z100x100", gives
// the same picture). Fixed downloads for later screens, the PDFs drawn by tools/courseware-generator
// and kept in the data folder:
//   school/files/demo/courseware.pdf         the live class's five-page courseware (第一章 线性表)
//   school/files/demo/handout.pdf            the chapter's three-page handout (第一章讲义)
//   school/files/demo/exercises-a.pdf        its exercises in two copies that differ only in their
//   school/files/demo/exercises-b.pdf        title line, to tell apart which one a shared cache entry holds
//   school/files/demo/campus.png             a picture, with its thumbnail at campus.png_z100x100

namespace {

constexpr int kMaxKeptPictures = 200;
constexpr qsizetype kMaxPictureBytes = 10 * 1024 * 1024;

struct UploadedPicture
{
    QByteArray bytes;
    QByteArray contentType;
};

struct PictureStore
{
    int nextId = 1;
    QMap<int, UploadedPicture> pictures;   // oldest first
};

FakeReply binary(const QByteArray &bytes, const QByteArray &contentType)
{
    FakeReply reply;
    reply.contentType = contentType;
    reply.body = bytes;
    return reply;
}

QByteArray pictureContentType(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return "image/png";
    if (bytes.startsWith("GIF8"))
        return "image/gif";
    return "image/jpeg";
}

QByteArray campusPng(const QSize &size)
{
    QImage image(QSize(640, 480), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(92, 170, 235));
    sky.setColorAt(1, QColor(200, 230, 250));
    painter.fillRect(0, 0, 640, 300, sky);
    painter.fillRect(0, 300, 640, 180, QColor(117, 213, 73));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 215, 90));
    painter.drawEllipse(QPointF(520, 90), 45, 45);
    painter.setBrush(QColor(235, 235, 240));
    painter.drawRect(140, 170, 360, 170);
    painter.setBrush(QColor(200, 80, 70));
    painter.drawPolygon(QPolygonF{QPointF(120, 175), QPointF(320, 90), QPointF(520, 175)});
    painter.setBrush(QColor(90, 110, 140));
    for (int i = 0; i < 5; ++i)
        painter.drawRect(170 + i * 66, 205, 36, 50);
    painter.drawRect(296, 275, 48, 65);
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&buffer, "PNG");
    return bytes;
}

// "12_z100x100" reads as 12: a thumbnail address is the picture's own with a suffix.
int leadingNumber(const QString &text)
{
    qsizetype end = 0;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.left(std::min<qsizetype>(end, 9)).toInt();
}

} // namespace

void registerUploadHandlers(DemoSchool &school)
{
    auto store = std::make_shared<PictureStore>();
    DemoServer &server = school.server();

    school.add(QStringLiteral("app/common/upload_pic.action"), [store, &server](const RecordedRequest &request) {
        const auto file = std::find_if(request.files.cbegin(), request.files.cend(),
                                       [](const UploadedFile &part) { return part.fieldName == QLatin1String("file"); });
        if (request.field(QStringLiteral("bisType")).isEmpty() || file == request.files.cend())
            return FakeReply::failure(1, QStringLiteral("缺少图片"));
        if (file->bytes.size() > kMaxPictureBytes || QImage::fromData(file->bytes).isNull())
            return FakeReply::failure(1, QStringLiteral("图片无法识别"));
        const int id = store->nextId++;
        store->pictures.insert(id, UploadedPicture{file->bytes, pictureContentType(file->bytes)});
        while (store->pictures.size() > kMaxKeptPictures)
            store->pictures.erase(store->pictures.begin());
        const QString url = server.base() + QStringLiteral("/school/files/uploads/picture?id=%1").arg(id);
        return FakeReply::envelope(QJsonObject{{"id", QString::number(id)}, {"url", url}});
    });
    school.add(QStringLiteral("files/uploads/picture"), [store](const RecordedRequest &request) {
        const auto found = store->pictures.constFind(leadingNumber(request.query.queryItemValue(QStringLiteral("id"))));
        if (found == store->pictures.constEnd())
            return FakeReply::httpStatus(404);
        return binary(found->bytes, found->contentType);
    });

    // Read at each request, so that a document drawn again is served without a restart.
    for (const char *name : {"courseware", "handout", "exercises-a", "exercises-b"}) {
        const QString path = QStringLiteral("files/demo/%1.pdf").arg(QLatin1String(name));
        school.add(path, [&server, path](const RecordedRequest &) {
            const std::optional<QByteArray> pdf = server.dataFile(QStringLiteral("school/") + path);
            return pdf ? binary(*pdf, "application/pdf") : FakeReply::httpStatus(404);
        });
    }
    const QByteArray campus = campusPng(QSize(640, 480));
    const QByteArray campusThumbnail = campusPng(QSize(100, 100));
    school.add(QStringLiteral("files/demo/campus.png"),
               [campus](const RecordedRequest &) { return binary(campus, "image/png"); });
    school.add(QStringLiteral("files/demo/campus.png_z100x100"),
               [campusThumbnail](const RecordedRequest &) { return binary(campusThumbnail, "image/png"); });
}
