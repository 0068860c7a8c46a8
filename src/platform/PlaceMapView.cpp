/*
 * Draws a map with no tiles and converts between three frames: geographic coordinates, ground
 * metres east and north of a fixed origin, and widget points. groundOf and coordinateAt convert
 * between coordinates and ground. pointForGround and groundAt convert between ground and points
 * through m_centre and m_metresPerPoint, the only two values that setRegion, panning and zooming
 * change. The first valid setRegion call fixes the origin; until then coordinate conversions
 * return invalid values and no grid is drawn. Mouse, wheel and key input all go through panBy and
 * zoomBy, which repaint and emit regionChanged.
 */
#include "platform/PlaceMapView.h"

#include "platform/KeyboardFocus.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kGround(0xF2, 0xEF, 0xE9);
const QColor kGridLine(0xE0, 0xDC, 0xD4);
const QColor kPinColour(0xE5, 0x39, 0x35);
const QColor kUserColour(0x1E, 0x88, 0xE5);
constexpr int kGridMinSpacing = 40;   // points between grid lines at least
constexpr double kPinHeight = 32;
constexpr double kPinHeadRadius = 9;
constexpr double kCalloutHeight = 34;
constexpr double kCalloutGap = 6;
// Manhattan distance in points a press must travel before it counts as a drag instead of a tap.
constexpr int kDragThreshold = 4;

// The smallest of 1, 2 and 5 times a power of ten that is at least `value`.
double niceAtLeast(double value)
{
    // Example: 37 gives power 10; steps 1 and 2 give 10 and 20, both too small, so 5 × 10 = 50 is
    // returned.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {1.0, 2.0, 5.0, 10.0}) {
        if (step * power >= value)
            return step * power;
    }
    return 10 * power;
}

// The largest of 1, 2 and 5 times a power of ten that is at most `value`.
double niceAtMost(double value)
{
    // Example: 730 gives power 100, and 5 × 100 = 500 is the first step not above it.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (double step : {5.0, 2.0, 1.0}) {
        if (step * power <= value)
            return step * power;
    }
    return power;
}

} // namespace

PlaceMapView::PlaceMapView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle with kGround first, so Qt need not clear the background
    // before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
}

void PlaceMapView::setRegion(const QGeoCoordinate &centre, double latitudeSpan, double longitudeSpan)
{
    if (!centre.isValid())
        return;
    // Only the first call sets the origin, so ground positions from earlier calls stay comparable;
    // m_originCos converts degrees of longitude to metres at the origin's latitude.
    if (!m_origin.isValid()) {
        m_origin = QGeoCoordinate(centre.latitude(), centre.longitude());
        m_originCos = std::cos(qDegreesToRadians(m_origin.latitude()));
    }
    m_centre = groundOf(centre);
    // Like a phone's map, the view shows at least the asked region: the tighter side decides.
    const double northSouth = latitudeSpan * kMetresPerDegree;
    // The east-west span uses the cosine of the asked centre's latitude, while ground positions
    // use the origin's.
    const double eastWest = longitudeSpan * kMetresPerDegree * std::cos(qDegreesToRadians(centre.latitude()));
    // Before layout the widget can be zero-sized; a floor of 1 keeps the divisions finite.
    const double w = std::max(width(), 1);
    const double h = std::max(height(), 1);
    // Example: spans of 0.01° at latitude 60 give 1113 m north-south and 557 m east-west; in a 400
    // × 500 view that is 2.23 and 1.39 metres per point, and the larger, 2.23, lets both fit.
    m_metresPerPoint = std::clamp(std::max(northSouth / h, eastWest / w), kMinMetresPerPoint, kMaxMetresPerPoint);
    update();
    emit regionChanged();
}

QGeoCoordinate PlaceMapView::centre() const
{
    if (!m_origin.isValid())
        return {};
    // The coordinate under the middle of the widget, so it follows panning and zooming rather than
    // the last setRegion argument.
    return coordinateAt(QPointF(width() / 2.0, height() / 2.0));
}

QPointF PlaceMapView::groundOf(const QGeoCoordinate &coordinate) const
{
    if (!m_origin.isValid())
        return {};
    // Example: origin longitude 179 and coordinate −179 give −358, which the wrap below turns into
    // 2 degrees east.
    double east = coordinate.longitude() - m_origin.longitude();
    // Across the date line the short way round.
    if (east > 180)
        east -= 360;
    else if (east < -180)
        east += 360;
    // Every coordinate's east offset is scaled by the origin's cosine, which is what keeps the
    // projection flat.
    return {east * kMetresPerDegree * m_originCos, (coordinate.latitude() - m_origin.latitude()) * kMetresPerDegree};
}

QPointF PlaceMapView::pointForGround(const QPointF &ground) const
{
    // Screen y grows downward while north grows upward, hence the minus.
    return {width() / 2.0 + (ground.x() - m_centre.x()) / m_metresPerPoint,
            height() / 2.0 - (ground.y() - m_centre.y()) / m_metresPerPoint};
}

QPointF PlaceMapView::groundAt(const QPointF &point) const
{
    return {m_centre.x() + (point.x() - width() / 2.0) * m_metresPerPoint,
            m_centre.y() - (point.y() - height() / 2.0) * m_metresPerPoint};
}

QPointF PlaceMapView::pointFor(const QGeoCoordinate &coordinate) const
{
    if (!coordinate.isValid())
        return {};
    return pointForGround(groundOf(coordinate));
}

QGeoCoordinate PlaceMapView::coordinateAt(const QPointF &point) const
{
    if (!m_origin.isValid())
        return {};
    const QPointF ground = groundAt(point);
    // Inverts groundOf with the same cosine, then wraps the longitude back into −180 to 180.
    double longitude = m_origin.longitude() + ground.x() / (kMetresPerDegree * m_originCos);
    if (longitude > 180)
        longitude -= 360;
    else if (longitude < -180)
        longitude += 360;
    // Latitude is clamped to the poles, so panning far north still yields a valid coordinate.
    return {std::clamp(m_origin.latitude() + ground.y() / kMetresPerDegree, -90.0, 90.0), longitude};
}

void PlaceMapView::setPin(const QGeoCoordinate &coordinate, const QString &title)
{
    // The callout flag is left as it was, so an open callout stays open and shows the new title.
    m_pin = coordinate;
    m_pinTitle = title;
    describe();
    update();
}

void PlaceMapView::clearPin()
{
    m_pin = QGeoCoordinate();
    m_pinTitle.clear();
    // The flag is reset directly, so calloutToggled is not emitted here.
    m_calloutShown = false;
    describe();
    update();
}

QRectF PlaceMapView::pinRect() const
{
    if (!hasPin())
        return {};
    const QPointF tip = pinPoint();
    // Example: with a head radius of 9 the box is 22 points wide and 32 high, its bottom centre at
    // the pin's tip.
    return {tip.x() - kPinHeadRadius - 2, tip.y() - kPinHeight, 2 * kPinHeadRadius + 4, kPinHeight};
}

void PlaceMapView::setCalloutShown(bool shown)
{
    // Returning early keeps calloutToggled from firing when nothing changes.
    if (m_calloutShown == shown)
        return;
    m_calloutShown = shown;
    update();
    emit calloutToggled(shown);
}

QRectF PlaceMapView::calloutRect() const
{
    if (!isCalloutShown())
        return {};
    const QFontMetricsF metrics(font());
    // The title plus 12 points of padding on each side, capped at the widget width less 20, with
    // the cap never below 40.
    const double textWidth = std::min(metrics.horizontalAdvance(m_pinTitle) + 24, std::max(width() - 20.0, 40.0));
    const QPointF tip = pinPoint();
    // The box is centred over the tip and sits kCalloutGap above the pin's head, leaving room for
    // the arrow that paintPin draws.
    return {tip.x() - textWidth / 2, tip.y() - kPinHeight - kCalloutGap - kCalloutHeight, textWidth, kCalloutHeight};
}

// A screen reader reads what the picture shows in words: the place and the notice.
void PlaceMapView::describe()
{
    QStringList parts;
    if (hasPin() && !m_pinTitle.isEmpty())
        parts << m_pinTitle;
    if (!m_notice.isEmpty())
        parts << m_notice;
    setAccessibleDescription(parts.join(QLatin1Char(' ')));
}

void PlaceMapView::setUserLocation(const QGeoCoordinate &coordinate)
{
    m_user = coordinate;
    update();
}

void PlaceMapView::setNotice(const QString &text)
{
    m_notice = text;
    describe();
    update();
}

void PlaceMapView::setScaleFormats(const QString &metres, const QString &kilometres)
{
    m_metreFormat = metres;
    m_kilometreFormat = kilometres;
    update();
}

double PlaceMapView::scaleBarMetres() const
{
    // Example: at 2.5 metres per point a 100-point bar would span 250 m; niceAtMost rounds this
    // down to 200 m, drawn 80 points long.
    return niceAtMost(kScaleBarMaxLength * m_metresPerPoint);
}

QString PlaceMapView::scaleBarText() const
{
    const double metres = scaleBarMetres();
    // Example: 2000 m reads as the kilometre format filled with 2.
    if (metres >= 1000)
        return m_kilometreFormat.arg(metres / 1000);
    return m_metreFormat.arg(metres);
}

void PlaceMapView::panBy(const QPointF &delta)
{
    if (delta.isNull())
        return;
    // Dragging right moves the ground right, so the centre moves west; screen y is flipped because
    // down on screen is south.
    m_centre -= QPointF(delta.x() * m_metresPerPoint, -delta.y() * m_metresPerPoint);
    update();
    emit regionChanged();
}

void PlaceMapView::zoomBy(double factor, const QPointF &anchor)
{
    if (factor <= 0)
        return;
    // The ground point under the anchor is taken before the scale changes, and the centre is then
    // shifted so that the same point lies under the anchor afterwards.
    const QPointF before = groundAt(anchor);
    const double next = std::clamp(m_metresPerPoint / factor, kMinMetresPerPoint, kMaxMetresPerPoint);
    // At a zoom limit the clamp leaves the scale unchanged, so nothing is repainted or signalled.
    if (next == m_metresPerPoint)
        return;
    m_metresPerPoint = next;
    m_centre += before - groundAt(anchor);
    update();
    emit regionChanged();
}

// Input ------------------------------------------------------------------------------------------------

void PlaceMapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragging = false;
    m_pressPos = m_lastPos = event->position().toPoint();
    // Focus follows the click, so the arrow and zoom keys work immediately afterwards.
    setFocus(Qt::MouseFocusReason);
}

void PlaceMapView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint at = event->position().toPoint();
    // m_lastPos stays at the press position, so the first pan also covers the distance moved
    // within the threshold.
    if (!m_dragging && (at - m_pressPos).manhattanLength() < kDragThreshold)
        return;
    if (!m_dragging) {
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
    }
    panBy(at - m_lastPos);
    m_lastPos = at;
}

void PlaceMapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (m_dragging) {
        const QPoint at = event->position().toPoint();
        // This pans the last stretch between the final move event and the release.
        panBy(at - m_lastPos);
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
        return;
    }
    // A tap: on the pin it opens or closes the callout, on the callout or elsewhere it leaves it.
    if (pinRect().contains(event->position()))
        setCalloutShown(!m_calloutShown);
}

void PlaceMapView::wheelEvent(QWheelEvent *event)
{
    // angleDelta is in eighths of a degree; 120 is one standard notch.
    const int notches = event->angleDelta().y();
    if (notches == 0) {
        // A purely horizontal scroll is ignored, leaving it to the parent.
        event->ignore();
        return;
    }
    // Example: one notch forward gives a factor of 1.25; two notches back give 1.25⁻², which is
    // 0.64.
    zoomBy(std::pow(kWheelStep, notches / 120.0), event->position());
    event->accept();
}

void PlaceMapView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // This pans the same way as dragging to the right, so more of the west comes into view.
        panBy({double(kKeyStep), 0});
        break;
    case Qt::Key_Right:
        panBy({double(-kKeyStep), 0});
        break;
    case Qt::Key_Up:
        panBy({0, double(kKeyStep)});
        break;
    case Qt::Key_Down:
        panBy({0, double(-kKeyStep)});
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Keyboard zoom is anchored at the widget's centre.
        zoomBy(kWheelStep, QRectF(rect()).center());
        break;
    case Qt::Key_Minus:
        zoomBy(1 / kWheelStep, QRectF(rect()).center());
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a pin the key is still accepted but does nothing.
        if (hasPin())
            setCalloutShown(!m_calloutShown);
        break;
    default:
        // Returns before accept() so that the key can propagate.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Drawing ----------------------------------------------------------------------------------------------

void PlaceMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kGround);
    painter.setRenderHint(QPainter::Antialiasing);
    // The grid is drawn in ground metres and needs the origin; later layers paint over earlier
    // ones, so the pin covers the user dot and the notice covers both.
    if (m_origin.isValid())
        paintGrid(painter);
    paintUser(painter);
    paintPin(painter);
    paintScaleBar(painter);
    paintNotice(painter);
    if (KeyboardFocus::showsFrame(this)) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // Inset by one point so that the 2-point pen stays inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void PlaceMapView::paintGrid(QPainter &painter) const
{
    // Example: at 3 metres per point the lines must be at least 120 m apart; niceAtLeast picks 200
    // m, about 67 points on screen.
    const double step = niceAtLeast(kGridMinSpacing * m_metresPerPoint);
    const QPointF topLeft = groundAt(QPointF(0, 0));
    const QPointF bottomRight = groundAt(QPointF(width(), height()));
    painter.setPen(QPen(kGridLine, 1));
    // Lines fall on multiples of the step in ground metres, so they stay fixed to the ground while
    // the map pans.
    for (double east = std::ceil(topLeft.x() / step) * step; east <= bottomRight.x(); east += step) {
        const double x = pointForGround({east, 0}).x();
        painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
    // North values run from the bottom edge, which is the lowest north, up to the top edge.
    for (double north = std::ceil(bottomRight.y() / step) * step; north <= topLeft.y(); north += step) {
        const double y = pointForGround({0, north}).y();
        painter.drawLine(QPointF(0, y), QPointF(width(), y));
    }
}

void PlaceMapView::paintPin(QPainter &painter) const
{
    if (!hasPin())
        return;
    const QPointF tip = pinPoint();
    // The head's centre sits 23 points above the tip, so the head's top touches the pin's full
    // height.
    const QPointF head(tip.x(), tip.y() - kPinHeight + kPinHeadRadius);
    painter.setPen(QPen(kPinColour.darker(130), 2));
    painter.drawLine(tip, head);
    painter.setPen(QPen(kPinColour.darker(130), 1));
    painter.setBrush(kPinColour);
    painter.drawEllipse(head, kPinHeadRadius, kPinHeadRadius);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 170));
    painter.drawEllipse(head + QPointF(-3, -3), 2.5, 2.5);

    if (!isCalloutShown())
        return;
    const QRectF box = calloutRect();
    QPainterPath bubble;
    bubble.addRoundedRect(box, 6, 6);
    QPainterPath arrow;
    // A 12-point-wide triangle from the bubble's bottom edge down to the top of the pin.
    arrow.moveTo(tip.x() - 6, box.bottom());
    arrow.lineTo(tip.x(), box.bottom() + kCalloutGap);
    arrow.lineTo(tip.x() + 6, box.bottom());
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter.setBrush(Qt::white);
    // Uniting the two paths gives one outline, with no seam between the bubble and the arrow.
    painter.drawPath(bubble.united(arrow));
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font());
    painter.drawText(box.adjusted(12, 0, -12, 0), Qt::AlignCenter,
                     metrics.elidedText(m_pinTitle, Qt::ElideRight, box.width() - 24));
}

void PlaceMapView::paintUser(QPainter &painter) const
{
    if (!hasUserLocation() || !m_origin.isValid())
        return;
    const QPointF at = pointFor(m_user);
    painter.setPen(Qt::NoPen);
    // Three discs of radius 16, 8 and 6: a translucent halo, a white ring and the solid dot.
    painter.setBrush(QColor(kUserColour.red(), kUserColour.green(), kUserColour.blue(), 50));
    painter.drawEllipse(at, 16, 16);
    painter.setBrush(Qt::white);
    painter.drawEllipse(at, 8, 8);
    painter.setBrush(kUserColour);
    painter.drawEllipse(at, 6, 6);
}

void PlaceMapView::paintScaleBar(QPainter &painter) const
{
    const double length = scaleBarLength();
    const QPointF start(12, height() - 14);
    const QPointF end(start.x() + length, start.y());
    // A wider white line under the dark one keeps the bar readable over grid lines.
    painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(start, end);
    painter.setPen(QPen(QColor(60, 60, 60), 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(start, end);
    painter.drawLine(start, start - QPointF(0, 5));
    painter.drawLine(end, end - QPointF(0, 5));
    QFont small = font();
    small.setPixelSize(11);
    painter.setFont(small);
    // The label sits above the bar in an 11-pixel font, and the widget font is restored
    // afterwards.
    painter.drawText(QRectF(start.x(), start.y() - 20, 160, 14), Qt::AlignLeft | Qt::AlignVCenter, scaleBarText());
    painter.setFont(font());
}

void PlaceMapView::paintNotice(QPainter &painter) const
{
    if (m_notice.isEmpty())
        return;
    const QFontMetricsF metrics(font());
    // Sized like the callout but without a minimum width, centred 10 points from the top.
    const double textWidth = std::min(metrics.horizontalAdvance(m_notice) + 24, width() - 20.0);
    const QRectF box((width() - textWidth) / 2, 10, textWidth, 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 150));
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(12, 0, -12, 0), Qt::AlignCenter,
                     metrics.elidedText(m_notice, Qt::ElideRight, box.width() - 24));
}
