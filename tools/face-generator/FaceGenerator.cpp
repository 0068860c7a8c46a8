// Draws the 60 face pictures from the colour emoji font and writes the face table and the resource
// list beside them. Run it again after changing the table below; the output is committed.
//
//   face-generator <resources folder>
//
// writes <folder>/faces/face_<n>.png, <folder>/faces/face.txt and <folder>/faces.qrc.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kPixels = 48;

struct Face
{
    const char *glyph;   // UTF-8
    const char *name;    // shown in the text as "[name]"
};

// Picture n is entry n - 1. Names are unique and hold no square bracket.
const Face kFaces[] = {
    {"🙂", "微笑"},   {"😄", "大笑"},   {"🤭", "偷笑"},   {"😊", "害羞"},   {"😉", "眨眼"},
    {"😍", "色"},     {"😘", "亲亲"},   {"😎", "得意"},   {"😜", "调皮"},   {"😛", "吐舌"},
    {"😁", "憨笑"},   {"🥰", "可爱"},   {"🤔", "思考"},   {"🤫", "嘘"},     {"🤨", "疑问"},
    {"😑", "无语"},   {"😬", "尴尬"},   {"🙄", "白眼"},   {"😪", "困"},     {"😴", "睡觉"},
    {"😓", "流汗"},   {"😞", "难过"},   {"😢", "流泪"},   {"😭", "大哭"},   {"😠", "生气"},
    {"😡", "发怒"},   {"😮", "惊讶"},   {"😱", "惊恐"},   {"😵", "晕"},     {"🤒", "生病"},
    {"😷", "口罩"},   {"🤮", "吐"},     {"🤓", "学霸"},   {"😇", "天使"},   {"😈", "恶魔"},
    {"🤡", "小丑"},   {"👻", "幽灵"},   {"💀", "骷髅"},   {"👽", "外星人"}, {"🤖", "机器人"},
    {"👍", "赞"},     {"👎", "踩"},     {"👏", "鼓掌"},   {"🤝", "握手"},   {"🙏", "拜托"},
    {"👌", "好的"},   {"💪", "加油"},   {"👋", "再见"},   {"💗", "爱心"},   {"💔", "心碎"},
    {"🌹", "玫瑰"},   {"🥀", "凋谢"},   {"🎁", "礼物"},   {"🎂", "蛋糕"},   {"☕", "咖啡"},
    {"🍺", "啤酒"},   {"🌞", "太阳"},   {"🌙", "月亮"},   {"💣", "炸弹"},   {"💩", "便便"},
};
static_assert(std::size(kFaces) == 60);

QImage render(const QFont &font, const QString &glyph)
{
    // The emoji font carries bitmaps of one size only; draw large and scale down smoothly.
    constexpr int kCanvas = 160;
    QImage canvas(kCanvas, kCanvas, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setFont(font);
        painter.drawText(canvas.rect(), Qt::AlignCenter, glyph);
    }
    // Crop to the drawn pixels so every face fills its square the same way.
    QRect used;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(line[x]) > 8)
                used |= QRect(x, y, 1, 1);
        }
    }
    if (used.isEmpty())
        return {};
    const int side = std::max(used.width(), used.height());
    const QRect square(used.center().x() - side / 2, used.center().y() - side / 2, side, side);
    QImage face(kPixels, kPixels, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(2, 2, kPixels - 4, kPixels - 4), canvas, square);
    return face;
}

bool writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: face-generator <resources folder>\n");
        return 2;
    }
    const QDir resources(QString::fromLocal8Bit(argv[1]));
    if (!resources.mkpath(QStringLiteral("faces"))) {
        std::fprintf(stderr, "cannot make %s/faces\n", argv[1]);
        return 1;
    }
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji"))) {
        std::fprintf(stderr, "the font Noto Color Emoji is not installed (fonts-noto-color-emoji)\n");
        return 1;
    }
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPixelSize(109);

    QStringList lines;
    QByteArray qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/images\">\n";
    for (int n = 1; n <= int(std::size(kFaces)); ++n) {
        const Face &face = kFaces[n - 1];
        const QImage image = render(font, QString::fromUtf8(face.glyph));
        const QString file = QStringLiteral("face_%1.png").arg(n);
        if (image.isNull() || !image.save(resources.filePath(QStringLiteral("faces/") + file), "PNG", 9)) {
            std::fprintf(stderr, "cannot draw or save %s\n", qPrintable(file));
            return 1;
        }
        lines << file + u',' + u'[' + QString::fromUtf8(face.name) + u']';
        qrc += "    <file alias=\"" + file.toUtf8() + "\">faces/" + file.toUtf8() + "</file>\n";
    }
    // The delete key is a drawing of its own, kept beside the faces.
    qrc += "    <file alias=\"face_del_ico_dafeult.svg\">faces/face_del_ico_dafeult.svg</file>\n"
           "  </qresource>\n  <qresource prefix=\"/\">\n"
           "    <file alias=\"face.txt\">faces/face.txt</file>\n  </qresource>\n</RCC>\n";

    // Lines end in CR LF, and the last one ends without a break: an empty last line is not a face.
    if (!writeText(resources.filePath(QStringLiteral("faces/face.txt")), lines.join(QStringLiteral("\r\n")).toUtf8())
        || !writeText(resources.filePath(QStringLiteral("faces.qrc")), qrc)) {
        std::fprintf(stderr, "cannot write the face table or its resource list\n");
        return 1;
    }
    std::printf("wrote %d faces\n", int(lines.size()));
    return 0;
}
