#include "views/liveclass/PaintViewController.h"

#include "platform/Logging.h"
#include "platform/NavBar.h"
#include "platform/PictureDecoder.h"
#include "platform/Record.h"
#include "views/liveclass/PaintView.h"
#include "widgets/UiConstants.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QPalette>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// The page beneath is the screen less the bars above it; the drawing is the page's size.
constexpr int kToolBarHeight = 44;
// The teacher's drawing area for actions that do not give theirs. The height the teacher's side
// gives is 70 points short of the area its points are measured in.
constexpr double kReferenceWidth = 1024;
constexpr double kReferenceHeight = 700;
constexpr qint64 kTeacherHeightShortfall = 70;

// The formats a bitmap sent from the teacher's side comes in. Vector formats are not pictures of a
// known size: one is drawn at a size of its own choosing and may name files to read.
const QList<QByteArray> kPictureFormats{"png", "jpeg", "gif", "bmp", "webp"};

double finiteOrZero(double number)
{
    return std::isfinite(number) ? number : 0;
}

// A decimal number as the teacher's side writes it; nullopt when the text is no number. One too large
// or too small for a double, or written as nan or inf, reads as 0.
std::optional<double> decimal(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    std::string latin;
    latin.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        latin.push_back(char(c.unicode()));
    }
    const char *begin = latin.data();
    const char *end = begin + latin.size();
    // from_chars takes no plus sign; one is skipped, but not in front of another sign.
    if (*begin == '+' && ++begin != end && *begin == '-')
        return std::nullopt;
    double number = 0;
    const auto [stop, error] = std::from_chars(begin, end, number, std::chars_format::general);
    if (stop != end || stop == begin)
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        return 0.0;
    if (error != std::errc())
        return std::nullopt;
    return finiteOrZero(number);
}

// A number given as a number or as text (a text that is not one reads as its leading digits); anything
// not finite reads as 0.
double finiteNumber(const QJsonValue &value)
{
    if (value.isString())
        return decimal(value.toString()).value_or(double(RecordText::scalarInteger(value)));
    return value.isDouble() ? finiteOrZero(value.toDouble()) : 0;
}

// The picture in data, or a null image with the reason in why.
QImage decodePicture(const QByteArray &data, QString &why)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(PaintViewController::kMaxPictureMegabytes);
    const QByteArray format = reader.format();
    if (!kPictureFormats.contains(format)) {
        why = format.isEmpty() ? QStringLiteral("not a picture")
                               : QStringLiteral("not a bitmap: ") + QString::fromLatin1(format);
        return {};
    }
    // Refused from the header, before anything is decoded: not every format's reader keeps to the
    // allocation limit by itself.
    const QSize size = reader.size();
    const qint64 limit = qint64(PaintViewController::kMaxPictureMegabytes) * 1024 * 1024;
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > limit) {
        why = QStringLiteral("%1x%2 is over %3 MB decoded")
                  .arg(size.width())
                  .arg(size.height())
                  .arg(PaintViewController::kMaxPictureMegabytes);
        return {};
    }
    // Decoded within the bound on what a decode holds, as every picture from elsewhere is.
    QImage image = PictureDecoder::decode(data);
    if (image.isNull())
        why = QStringLiteral("not decoded");
    return image;
}

} // namespace

PaintViewController::PaintViewController(QWidget *parent) : BaseViewController(parent)
{
    // The student only watches: touches go to the page beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSize screen = Screen::screenSize();
    resize(screen);
    makePaintView();

    m_backView = new QWidget(this);
    m_backView->setObjectName(QStringLiteral("backView"));
    m_backView->setAutoFillBackground(true);
    QPalette palette = m_backView->palette();
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    m_backView->setPalette(palette);
    const int paintHeight = screen.height() - NavBar::kHeight;
    m_backView->setGeometry(0, paintHeight - kToolBarHeight, screen.width(), kToolBarHeight);
}

PaintViewController::~PaintViewController() = default;

void PaintViewController::makePaintView()
{
    const QSize screen = Screen::screenSize();
    m_paintView = new PaintView(this);
    m_paintView->setGeometry(0, 0, screen.width(), screen.height() - NavBar::kHeight);
    m_paintView->lower();
    m_paintView->show();
    clearBg();
}

void PaintViewController::clearBg()
{
    if (!m_paintView)
        return;
    m_paintView->setAutoFillBackground(false);
    m_paintView->setAttribute(Qt::WA_TranslucentBackground);
    m_paintView->update();
}

void PaintViewController::setInfoDic(const QJsonValue &info)
{
    m_infoDic = info;
}

void PaintViewController::showWhiteBoardDetail(PaintViewController *sender)
{
    Q_UNUSED(sender);
    if (!m_paintView)
        makePaintView();
    if (!m_infoDic.isObject())
        return;
    const QJsonObject info = m_infoDic.toObject();
    if (info.isEmpty())
        return;
    switch (RecordText::scalarInteger(info.value(QLatin1StringView("action")))) {
    case Undo:
        m_paintView->myLineFinallyRemove();
        break;
    case Redo:
        m_paintView->recoveryFinallyLine();
        break;
    case Clear:
        m_paintView->myalllineclear();
        clearBg();
        break;
    case Picture: {
        const QJsonValue bitmap = info.value(QLatin1StringView("serBitmap"));
        if (bitmap.isObject())
            applyPicture(bitmap.toObject());
        else
            qCWarning(lcSocket) << "whiteboard picture skipped: no serBitmap";
        break;
    }
    case Line: {
        const QJsonValue trajectory = info.value(QLatin1StringView("trajectory"));
        if (trajectory.isObject())
            applyLine(info, trajectory.toObject());
        break;
    }
    default:
        break;
    }
}

void PaintViewController::applyPicture(const QJsonObject &bitmap)
{
    const QRectF frame(finiteNumber(bitmap.value(QLatin1StringView("startX"))),
                       finiteNumber(bitmap.value(QLatin1StringView("startY"))),
                       finiteNumber(bitmap.value(QLatin1StringView("bitmapWidth"))),
                       finiteNumber(bitmap.value(QLatin1StringView("bitmapHeight"))));
    // Characters outside the Base64 alphabet (line breaks, blanks) are skipped by the decoder.
    const QByteArray data =
        QByteArray::fromBase64(bitmap.value(QLatin1StringView("bitmapBase64")).toString().toLatin1());
    QString why;
    const QImage image = decodePicture(data, why);
    if (image.isNull()) {
        qCWarning(lcSocket) << "whiteboard picture skipped:" << why;
        return;
    }
    m_paintView->addImage(image, frame);
}

void PaintViewController::applyLine(const QJsonObject &info, const QJsonObject &trajectory)
{
    m_segment = RecordText::scalarInteger(trajectory.value(QLatin1StringView("colorHex")));
    if (trajectory.value(QLatin1StringView("lineMode")).toString() == QLatin1StringView("erase_line"))
        m_segment = UiConstants::kWhiteboardEraser;
    m_segmentWidth = RecordText::scalarInteger(trajectory.value(QLatin1StringView("trajectoryWidth")));
    PaintView *view = m_paintView;
    view->Introductionpoint4(m_segment);
    view->Introductionpoint5(m_segmentWidth);
    view->Introductionpoint1();
    const QSizeF scale = scaleFactors(info.value(QLatin1StringView("viewWidth")),
                                      info.value(QLatin1StringView("viewHeight")));
    const QJsonArray texts = trajectory.value(QLatin1StringView("serPointFs")).toArray();
    for (const QJsonValue &text : texts) {
        const QPointF point = pointFromText(text.toString());
        // A coordinate near the double range can overflow when scaled.
        view->Introductionpoint3(
            QPointF(finiteOrZero(point.x() * scale.width()), finiteOrZero(point.y() * scale.height())));
    }
    view->Introductionpoint2();
}

QSizeF PaintViewController::scaleFactors(const QJsonValue &viewWidth, const QJsonValue &viewHeight)
{
    const QSize screen = Screen::screenSize();
    const double width = screen.width();
    const double height = screen.height() - NavBar::kHeight;
    const qint64 teacherWidth = RecordText::scalarInteger(viewWidth);
    const qint64 teacherHeight = RecordText::scalarInteger(viewHeight) + kTeacherHeightShortfall;
    if (teacherWidth == 0 || teacherHeight == 0)
        return {width / kReferenceWidth, height / kReferenceHeight};
    return {width / double(teacherWidth), height / double(teacherHeight)};
}

QPointF PaintViewController::pointFromText(const QString &text)
{
    QStringView rest = QStringView(text).trimmed();
    if (rest.size() < 2 || rest.front() != u'{' || rest.back() != u'}')
        return {};
    rest = rest.sliced(1, rest.size() - 2);
    const qsizetype comma = rest.indexOf(u',');
    if (comma < 0)
        return {};
    const std::optional<double> x = decimal(rest.first(comma));
    const std::optional<double> y = decimal(rest.sliced(comma + 1));
    if (!x || !y)
        return {};
    return {*x, *y};
}
