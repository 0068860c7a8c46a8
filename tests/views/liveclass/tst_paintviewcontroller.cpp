/*
 * Feeds teacher actions, as JSON objects, to a PaintViewController and inspects the PaintView it
 * keeps: the stored items with their colour and width entries, the redo stack, the points of the
 * line being built and the rendered layer. Each action goes in through apply, which hands it over
 * with setInfoDic and then calls showWhiteBoardDetail. Helpers build line, eraser and picture
 * actions and PNG files, including a hand-made header with no pixel data behind it. The static
 * helpers scaleFactors and pointFromText are also tested on their own, since line points pass
 * through both.
 */
#include "support/TestHome.h"
#include "views/liveclass/PaintView.h"
#include "views/liveclass/PaintViewController.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <zlib.h>

#include <cmath>
#include <limits>

namespace {

// Action codes: 1 undo, 2 redo, 3 clear. The builders below use 4 for a picture and 5 for a line.
const QJsonObject kUndo{{"action", 1}};
const QJsonObject kRedo{{"action", 2}};
const QJsonObject kClear{{"action", 3}};
// The teacher's corner to corner on a 1024 x 630 area: onto this screen from (0, 0) to (320, 453.6),
// through the pixel (160, 227).
const QStringList kDiagonal{"{0, 0}", "{1024, 630}"};

// A line action from a 1024 x 630 area. Colour and width are JSON values so rows can send text,
// huge or negative numbers. Points are text of the form "{x, y}".
QJsonObject line(const QJsonValue &color, const QJsonValue &width = 4, const QStringList &points = kDiagonal,
                 const QString &mode = "default_line")
{
    return {{"action", 5},
            {"viewWidth", 1024},
            {"viewHeight", 630},
            {"trajectory", QJsonObject{{"colorHex", color},
                                       {"lineMode", mode},
                                       {"trajectoryWidth", width},
                                       {"serPointFs", QJsonArray::fromStringList(points)}}}};
}

QJsonObject eraser(int width = 24)
{
    // Colour 5 is sent on purpose: the erase_line mode must win, so the stored colour is the
    // eraser's 6, not red.
    return line(5, width, kDiagonal, "erase_line");
}

// Encodes a solid blue image as PNG bytes in memory; Format_Mono keeps a large picture small once
// encoded.
QByteArray pngFile(const QSize &size, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(Qt::blue);
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return file;
}

// Most significant byte first, the order PNG uses for lengths and sizes; 60000 gives the bytes
// 0x00, 0x00, 0xEA, 0x60.
void appendBigEndian(QByteArray &bytes, quint32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

// Lays out a PNG chunk as the data length, then the type and data, then zlib's CRC-32 taken over
// the type and data together.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk;
    appendBigEndian(chunk, quint32(data.size()));
    const QByteArray body = type + data;
    chunk += body;
    appendBigEndian(chunk, quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))));
    return chunk;
}

// A PNG file that claims the size in its header, with no picture data after it.
QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    QByteArray header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header.append("\x08\x06\x00\x00\x00", 5);
    // The IHDR size is the only clue before decoding, so a refusal here can rest only on the
    // claimed size. At 4 bytes a pixel, 60000 x 60000 would be 14.4 GB.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", {}) + pngChunk("IEND", {});
}

// Frame values are sent unscaled. The default 60 x 60 frame at (130, 197) covers the probe pixel
// (131, 255) and the diagonal's pixel (160, 227).
QJsonObject picture(const QJsonValue &base64, const QRectF &frame = {130, 197, 60, 60})
{
    return {{"action", 4},
            {"serBitmap", QJsonObject{{"startX", frame.x()},
                                      {"startY", frame.y()},
                                      {"bitmapWidth", frame.width()},
                                      {"bitmapHeight", frame.height()},
                                      {"bitmapBase64", base64}}}};
}

QJsonObject picture(const QByteArray &file = pngFile({60, 60}))
{
    return picture(QString::fromLatin1(file.toBase64()));
}

// Items as "colour/width" for a line and "pic" for a picture, in order.
QString describe(const QList<PaintView::Item> &items, const QList<PaintView::Entry> &colors,
                 const QList<PaintView::Entry> &widths)
{
    // A line needs both a colour and a width entry and a picture needs neither. Each break in that
    // rule, or lists of different lengths, shows as its own text, so a failing comparison names
    // the reason.
    if (colors.size() != items.size() || widths.size() != items.size())
        return QStringLiteral("entries not parallel to the items");
    QStringList parts;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].isPicture())
            parts << (colors[i] || widths[i] ? QStringLiteral("pic with entries") : QStringLiteral("pic"));
        else if (!colors[i] || !widths[i])
            parts << QStringLiteral("line without entries");
        else
            parts << QStringLiteral("%1/%2").arg(*colors[i]).arg(*widths[i]);
    }
    return parts.join(u' ');
}

} // namespace

// The teacher's drawing actions as the overlay receives them, one per push, with whatever the peer
// may put in them.
class TestPaintViewController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }

    void init() { m_overlay = std::make_unique<PaintViewController>(); }
    void cleanup() { m_overlay.reset(); }

    void overlayLiesOverThePageAndRemakesItsDrawingView()
    {
        // The drawing view fills only the top 504 rows of the 568-high overlay.
        QCOMPARE(m_overlay->size(), QSize(320, 568));
        QVERIFY(m_overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(m_overlay->backView()->objectName(), QStringLiteral("backView"));
        for (int round = 0; round < 2; ++round) {
            PaintView *view = m_overlay->paintView();
            QVERIFY(view);
            QCOMPARE(view->geometry(), QRect(0, 0, 320, 504));
            QCOMPARE(m_overlay->children().constFirst(), view); // at the bottom of the z-order
            QVERIFY(!view->autoFillBackground());
            QVERIFY(view->testAttribute(Qt::WA_TransparentForMouseEvents));
            // Deleting the view behind the controller's back is the point of the second round: the
            // next action must make a new view with the same geometry and attributes.
            delete view;
            // An action on an overlay whose drawing view is gone makes one, and is drawn on it.
            apply(line(5));
            QCOMPARE(m_overlay->paintView()->myallline().size(), 1);
        }
    }

    void actionsShapeTheDrawing_data()
    {
        QTest::addColumn<QJsonArray>("actions");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("redo");
        QTest::addColumn<int>("current"); // points of the line being built

        const QJsonObject red = line(5), black = line(3, 2);
        // kDiagonal gives a line of 2 points being built. After an undo, the line being built has
        // no points.
        QTest::newRow("line") << QJsonArray{red} << "5/4" << "" << 2;
        QTest::newRow("numbers as text") << QJsonArray{line("2", "7")} << "2/7" << "" << 2;
        QTest::newRow("action as text") << QJsonArray{QJsonObject{{"action", "5"}, {"trajectory", red["trajectory"]}}}
                                        << "5/4" << "" << 2;
        QTest::newRow("eraser mode outranks the colour") << QJsonArray{eraser()} << "6/24" << "" << 2;
        // Missing keys give colour 0, width 0 and no points, and the line is still stored.
        QTest::newRow("missing trajectory keys read as zero")
            << QJsonArray{QJsonObject{{"action", 5}, {"trajectory", QJsonObject{}}}} << "0/0" << "" << 0;
        // 1e300 and the text "99999999999" both exceed int, so they are stored as 2147483647;
        // negative values pass through unchanged.
        QTest::newRow("absurd numbers kept as sent")
            << QJsonArray{line(1e300, "99999999999"), line(-7, -3)} << "2147483647/2147483647 -7/-3" << "" << 2;
        QTest::newRow("undo") << QJsonArray{red, black, kUndo} << "5/4" << "3/2" << 0;
        QTest::newRow("redo") << QJsonArray{red, black, kUndo, kRedo} << "5/4 3/2" << "" << 0;
        QTest::newRow("undo of a picture, then redo")
            << QJsonArray{red, picture(), kUndo, kRedo} << "5/4 pic" << "" << 0;
        QTest::newRow("undo of a picture") << QJsonArray{red, picture(), kUndo} << "5/4" << "pic" << 0;
        // A new line empties the redo stack, but a picture or a clear does not. So the undone 3/2
        // survives them, and a redo after a clear puts it back onto the empty drawing.
        QTest::newRow("new line empties the redo stack") << QJsonArray{red, black, kUndo, line(2)} << "5/4 2/4" << ""
                                                         << 2;
        QTest::newRow("picture keeps the redo stack") << QJsonArray{red, black, kUndo, picture()} << "5/4 pic" << "3/2"
                                                      << 0;
        QTest::newRow("clear keeps the redo stack") << QJsonArray{red, black, kUndo, kClear} << "" << "3/2" << 0;
        QTest::newRow("redo after clear brings back the line undone before it")
            << QJsonArray{red, black, kUndo, kClear, kRedo} << "3/2" << "" << 0;
        QTest::newRow("undo with nothing") << QJsonArray{kUndo, kUndo} << "" << "" << 0;
        QTest::newRow("redo with an empty stack") << QJsonArray{red, kRedo} << "5/4" << "" << 2;
        QTest::newRow("clear with nothing") << QJsonArray{kClear} << "" << "" << 0;

        // None of these is an action; the drawing they meet stays as it was.
        const QJsonArray before{red, black, kUndo};
        // Each value is appended after red, black and an undo, so the expected state is that of
        // those three alone: 5/4 drawn, 3/2 on the redo stack, no points.
        const QList<QPair<const char *, QJsonValue>> noActions{
            {"null", QJsonValue()},
            {"text", R"({"action":3})"},
            {"list", QJsonArray{kClear}},
            {"number", 3},
            {"empty object", QJsonObject{}},
            {"no action", QJsonObject{{"trajectory", red["trajectory"]}}},
            {"action 0", QJsonObject{{"action", 0}}},
            {"action 7", QJsonObject{{"action", 7}}},
            {"action as a word", QJsonObject{{"action", "clear"}}},
            {"line without trajectory", QJsonObject{{"action", 5}}},
            {"trajectory as text", QJsonObject{{"action", 5}, {"trajectory", "{}"}}},
            {"picture without serBitmap", QJsonObject{{"action", 4}}},
        };
        for (const auto &[name, value] : noActions) {
            QJsonArray actions = before;
            actions.append(value);
            QTest::newRow(name) << actions << "5/4" << "3/2" << 0;
        }
    }

    void actionsShapeTheDrawing()
    {
        QFETCH(QJsonArray, actions);
        QFETCH(QString, items);
        QFETCH(QString, redo);
        QFETCH(int, current);
        // Only this row logs. Declaring the warning keeps it out of the output, and QTest fails
        // the row if it is not emitted.
        if (QByteArrayView(QTest::currentDataTag()) == "picture without serBitmap")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("picture skipped: no serBitmap"));
        for (const QJsonValue &action : actions)
            apply(action);
        const PaintView *view = m_overlay->paintView();
        QCOMPARE(describe(view->myallline(), view->myallColor(), view->myallwidth()), items);
        QCOMPARE(describe(view->allDeleteLine(), view->allDeleteColor(), view->allDeleteWidth()), redo);
        QCOMPARE(view->myallpoint().size(), current);
    }

    void scaleFactors_data()
    {
        QTest::addColumn<QJsonValue>("viewWidth");
        QTest::addColumn<QJsonValue>("viewHeight");
        QTest::addColumn<double>("sx");
        QTest::addColumn<double>("sy");
        const QJsonValue missing(QJsonValue::Undefined);
        // The width factor is 320 over the sent width, and the height factor is 504 over the sent
        // height plus 70: 320 / 1024 = 0.3125 and 504 / (630 + 70) = 0.72. A 640 x 434 area gives
        // 0.5 and 504 / 504 = 1.0.
        QTest::newRow("1024 x 630") << QJsonValue(1024) << QJsonValue(630) << 0.3125 << 0.72;
        QTest::newRow("as text") << QJsonValue("1024") << QJsonValue(" 630") << 0.3125 << 0.72;
        QTest::newRow("other area") << QJsonValue(640) << QJsonValue(434) << 0.5 << 1.0;
        // A width of zero, a missing width or a negative height falls back to the 1024 x 630
        // reference. A missing height, however, reads 0 and gives 504 / 70.
        QTest::newRow("width 0: reference area") << QJsonValue(0) << QJsonValue(630) << 0.3125 << 0.72;
        QTest::newRow("width missing: reference area") << missing << QJsonValue(100) << 0.3125 << 0.72;
        QTest::newRow("height -70: reference area") << QJsonValue(2048) << QJsonValue(-70) << 0.3125 << 0.72;
        QTest::newRow("height missing reads 0") << QJsonValue(1024) << missing << 0.3125 << 504.0 / 70;
        // Adding 70 to the largest int must not wrap, so the expected value is computed in double.
        QTest::newRow("largest height") << QJsonValue(1) << QJsonValue(std::numeric_limits<int>::max()) << 320.0
                                        << 504.0 / (double(std::numeric_limits<int>::max()) + 70);
        // Text that is not a number, and booleans, lead to the reference factors as well.
        QTest::newRow("not numbers") << QJsonValue("wide") << QJsonValue(true) << 0.3125 << 0.72;
    }

    void scaleFactors()
    {
        QFETCH(QJsonValue, viewWidth);
        QFETCH(QJsonValue, viewHeight);
        QFETCH(double, sx);
        QFETCH(double, sy);
        const QSizeF scale = PaintViewController::scaleFactors(viewWidth, viewHeight);
        QCOMPARE(scale.width(), sx);
        QCOMPARE(scale.height(), sy);
    }

    void pointFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("point");
        QTest::newRow("decimals") << "{1.5, 2}" << QPointF(1.5, 2);
        QTest::newRow("blanks everywhere") << " { 3 ,\t4 } " << QPointF(3, 4);
        QTest::newRow("signs and exponent") << "{-2.25,+1e2}" << QPointF(-2.25, 100);
        QTest::newRow("leading point") << "{.5, 7.}" << QPointF(0.5, 7);
        // The rows expect anything other than two numbers in braces, separated by a comma, to read
        // as (0, 0).
        QTest::newRow("no braces") << "1,2" << QPointF();
        QTest::newRow("one brace") << "{1, 2" << QPointF();
        QTest::newRow("words") << "{a, b}" << QPointF();
        QTest::newRow("one number a word") << "{1, b}" << QPointF();
        QTest::newRow("empty") << "" << QPointF();
        QTest::newRow("empty braces") << "{}" << QPointF();
        QTest::newRow("no comma") << "{1 2}" << QPointF();
        QTest::newRow("three numbers") << "{1, 2, 3}" << QPointF();
        QTest::newRow("two signs") << "{+-1, 2}" << QPointF();
        QTest::newRow("hexadecimal") << "{0x10, 2}" << QPointF();
        QTest::newRow("wide digits") << "{１, 2}" << QPointF();
        // A non-finite or overflowing coordinate reads 0 on its own, and the other coordinate is
        // kept as read.
        QTest::newRow("nan reads 0") << "{nan, 1}" << QPointF(0, 1);
        QTest::newRow("inf reads 0") << "{1, -inf}" << QPointF(1, 0);
        QTest::newRow("overflow reads 0") << "{1e999, 2}" << QPointF(0, 2);
        QTest::newRow("largest finite") << "{1.7e308, 2}" << QPointF(1.7e308, 2);
    }

    void pointFromText()
    {
        QFETCH(QString, text);
        QFETCH(QPointF, point);
        const QPointF read = PaintViewController::pointFromText(text);
        QCOMPARE(read.x(), point.x());
        QCOMPARE(read.y(), point.y());
    }

    void linePointsAreScaled()
    {
        // Scaled with the 1024 x 630 factors: (1024, 630) becomes (320, 453.6), (512, 0) becomes
        // (160, 0), "junk" becomes (0, 0), and 1.7e308 stays finite because both factors are below
        // 1.
        apply(line(5, 4, {"{1024, 630}", "{512, 0}", "junk", "{1.7e308, 1.7e308}"}));
        QJsonObject tiny = line(5, 4, {"{1.7e308, 1}"});
        tiny["viewWidth"] = 1; // the scaled coordinate overflows
        apply(tiny);
        const QList<PaintView::Item> &items = m_overlay->paintView()->myallline();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].points,
                 (QList<QPointF>{{320, 453.6}, {160, 0}, {0, 0}, {1.7e308 * 0.3125, 1.7e308 * 0.72}}));
        // With viewWidth 1 the x factor is 320, so 1.7e308 times 320 overflows and reads 0. The y
        // value is 1 times 504 / 700 for the unchanged height 630.
        QCOMPARE(items[1].points, (QList<QPointF>{{0, 504.0 / 700}}));
    }

    // Pictures are placed at their frame as sent, not scaled like lines.
    void picturesArePlacedAtTheirFrame_data()
    {
        QTest::addColumn<QJsonObject>("bitmap");
        QTest::addColumn<QRectF>("frame");
        const QString base64 = QString::fromLatin1(pngFile({6, 4}).toBase64());
        // viewWidth 512 and viewHeight 100 go with every action in this test, yet the frame comes
        // out unscaled.
        QTest::newRow("numbers") << picture(base64, {10.5, 20, 30, 40})["serBitmap"].toObject()
                                 << QRectF(10.5, 20, 30, 40);
        // Numbers sent as text are accepted even with a leading blank or, as with "40px", trailing
        // letters.
        QTest::newRow("texts") << QJsonObject{{"startX", "10.5"}, {"startY", " 20"}, {"bitmapWidth", "30"},
                                              {"bitmapHeight", "40px"}, {"bitmapBase64", base64}}
                               << QRectF(10.5, 20, 30, 40);
        // Each non-finite frame value reads 0 on its own, as with points.
        QTest::newRow("not finite reads 0")
            << QJsonObject{{"startX", "nan"}, {"startY", "-inf"}, {"bitmapWidth", "1e999"}, {"bitmapHeight", 8},
                           {"bitmapBase64", base64}}
            << QRectF(0, 0, 0, 8);
        QTest::newRow("missing numbers read 0") << QJsonObject{{"bitmapBase64", base64}} << QRectF();
        QString broken;
        // Breaks the base64 every 7 characters, alternating " *" and a line break, so the 6 x 4
        // picture only comes through if decoding skips characters outside the base64 alphabet.
        for (qsizetype at = 0; at < base64.size(); at += 7)
            broken += base64.mid(at, 7) + (at % 2 ? "\r\n" : " *");
        QTest::newRow("base64 in lines, with junk") << picture(broken, {1, 2, 6, 4})["serBitmap"].toObject()
                                                    << QRectF(1, 2, 6, 4);
    }

    void picturesArePlacedAtTheirFrame()
    {
        QFETCH(QJsonObject, bitmap);
        QFETCH(QRectF, frame);
        apply(QJsonObject{{"action", 4}, {"viewWidth", 512}, {"viewHeight", 100}, {"serBitmap", bitmap}});
        const PaintView *view = m_overlay->paintView();
        QCOMPARE(describe(view->myallline(), view->myallColor(), view->myallwidth()), QStringLiteral("pic"));
        // The picture keeps its own 6 x 4 pixels whatever frame it is placed in.
        QCOMPARE(view->myallline()[0].image.size(), QSize(6, 4));
        QCOMPARE(view->myallline()[0].frame, frame);
    }

    void picturesThatCannotBePlacedAreSkipped_data()
    {
        QTest::addColumn<QJsonValue>("base64");
        QTest::addColumn<QString>("warning");
        const auto encoded = [](const QByteArray &file) { return QJsonValue(QString::fromLatin1(file.toBase64())); };
        QTest::newRow("not base64") << QJsonValue("!!!! ****") << "not a picture";
        QTest::newRow("not text") << QJsonValue(12) << "not a picture";
        QTest::newRow("not a picture") << encoded("the teacher's notes") << "not a picture";
        // An empty warning matches any reason after "picture skipped:"; this row checks only that
        // the first 60 bytes of a PNG are refused.
        QTest::newRow("cut short") << encoded(pngFile({60, 60}).first(60)) << "";
        QTest::newRow("vector picture")
            << encoded("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\">"
                       "<rect width=\"9\" height=\"9\"/></svg>")
            << "not a bitmap: svg";
        QTest::newRow("header claiming 60000 x 60000")
            << encoded(pngHeaderClaiming(60000, 60000)) << "60000x60000 is over 64 MB";
        // A one-colour picture packs into a few kilobytes but would take 324 MB decoded.
        QTest::newRow("9000 x 9000")
            << encoded(pngFile({9000, 9000}, QImage::Format_Mono)) << "9000x9000 is over 64 MB";
    }

    void picturesThatCannotBePlacedAreSkipped()
    {
        QFETCH(QJsonValue, base64);
        QFETCH(QString, warning);
        // A line comes first, so the checks can show that a refused picture changes neither the
        // items nor the points of the line being built.
        apply(line(5));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("picture skipped: .*" + QRegularExpression::escape(warning)));
        apply(picture(base64));
        const PaintView *view = m_overlay->paintView();
        QCOMPARE(describe(view->myallline(), view->myallColor(), view->myallwidth()), QStringLiteral("5/4"));
        QCOMPARE(view->myallpoint().size(), 2); // a picture that is not placed leaves the line being built
    }

    // The pixel (160, 227) lies on the teacher's diagonal as this screen shows it.
    void eraserWipesLinesAndPictures_data()
    {
        QTest::addColumn<QJsonArray>("actions");
        QTest::addColumn<QColor>("onTheLine");
        QTest::addColumn<QColor>("offTheLine"); // (131, 255): in the picture's frame, clear of the eraser

        // Order matters: an eraser wipes whatever lies under it, a picture included, while a
        // picture placed after the eraser covers the diagonal's pixel in blue.
        const QColor red(Qt::red), blue(Qt::blue), none(Qt::transparent);
        QTest::newRow("red line") << QJsonArray{line(5)} << red << none;
        QTest::newRow("erased") << QJsonArray{line(5), eraser()} << none << none;
        QTest::newRow("eraser undone") << QJsonArray{line(5), eraser(), kUndo} << red << none;
        QTest::newRow("eraser redone") << QJsonArray{line(5), eraser(), kUndo, kRedo} << none << none;
        QTest::newRow("line over a picture") << QJsonArray{picture(), line(5)} << red << blue;
        QTest::newRow("picture erased") << QJsonArray{picture(), eraser()} << none << blue;
        QTest::newRow("picture placed after the eraser") << QJsonArray{line(5), eraser(), picture()} << blue << blue;
        QTest::newRow("cleared") << QJsonArray{picture(), line(5), kClear} << none << none;
    }

    void eraserWipesLinesAndPictures()
    {
        QFETCH(QJsonArray, actions);
        QFETCH(QColor, onTheLine);
        QFETCH(QColor, offTheLine);
        for (const QJsonValue &action : actions)
            apply(action);
        const QImage layer = m_overlay->paintView()->renderLayer(1);
        // A full-size premultiplied ARGB image, transparent wherever nothing was drawn.
        QCOMPARE(layer.size(), QSize(320, 504));
        QCOMPARE(layer.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(layer.pixelColor(160, 227), onTheLine);
        QCOMPARE(layer.pixelColor(131, 255), offTheLine);
    }

private:
    // Every action goes through both calls, setInfoDic first, and the controller itself is passed
    // to showWhiteBoardDetail.
    void apply(const QJsonValue &action)
    {
        m_overlay->setInfoDic(action);
        m_overlay->showWhiteBoardDetail(m_overlay.get());
    }

    TestHome m_home;
    std::unique_ptr<PaintViewController> m_overlay;
};

QTEST_MAIN(TestPaintViewController)
#include "tst_paintviewcontroller.moc"
