#pragma once

#include <QGeoCoordinate>
#include <QPointF>
#include <QString>
#include <QWidget>

// A map without tiles: a plain ground with a light grid, one place's pin with its callout, the
// user's dot and a scale bar. Nothing is fetched; the ground only shows distances and directions,
// which is all a student needs to find a building nearby.
//
// Ground coordinates are a flat projection around the first region's centre (metres east and north
// of it), exact enough over the few kilometres a campus spans. Dragging moves the map, the mouse
// wheel zooms around the cursor; the arrow keys move it and +/- zoom. A tap on the pin opens or
// closes its callout.
class PlaceMapView : public QWidget
{
    Q_OBJECT
public:
    // The length of a degree of latitude, and of longitude at the equator, on the sphere of the
    // reference radius: a few tenths of a percent off the ellipsoid, far below what the grid shows.
    static constexpr double kMetresPerDegree = 111319.49079327357;
    static constexpr double kMinMetresPerPoint = 0.05;
    static constexpr double kMaxMetresPerPoint = 2000.0;
    static constexpr double kWheelStep = 1.25;     // zoom factor per wheel notch
    static constexpr int kKeyStep = 40;            // points an arrow key moves the map
    static constexpr int kScaleBarMaxLength = 100; // points the scale bar may take at most

    explicit PlaceMapView(QWidget *parent = nullptr);

    // Centres the map on `centre` and zooms so that both spans (degrees) fit the view. The first
    // call also fixes the ground's origin.
    void setRegion(const QGeoCoordinate &centre, double latitudeSpan, double longitudeSpan);
    QGeoCoordinate centre() const;
    double metresPerPoint() const { return m_metresPerPoint; }

    // Where a coordinate lies in the widget, and back.
    QPointF pointFor(const QGeoCoordinate &coordinate) const;
    QGeoCoordinate coordinateAt(const QPointF &point) const;

    void setPin(const QGeoCoordinate &coordinate, const QString &title);
    void clearPin();
    bool hasPin() const { return m_pin.isValid(); }
    QGeoCoordinate pin() const { return m_pin; }
    QString pinTitle() const { return m_pinTitle; }
    QPointF pinPoint() const { return pointFor(m_pin); }
    // The pin's head, where a tap selects it.
    QRectF pinRect() const;
    void setCalloutShown(bool shown);
    bool isCalloutShown() const { return m_calloutShown && hasPin() && !m_pinTitle.isEmpty(); }
    QRectF calloutRect() const;

    void setUserLocation(const QGeoCoordinate &coordinate);
    bool hasUserLocation() const { return m_user.isValid(); }
    QGeoCoordinate userLocation() const { return m_user; }

    // One short line across the top of the map, for what the map cannot show; empty hides it.
    void setNotice(const QString &text);
    QString notice() const { return m_notice; }

    // The scale bar's unit texts, each with %1 for the number.
    void setScaleFormats(const QString &metres, const QString &kilometres);
    // The ground length the scale bar stands for, and its length on screen.
    double scaleBarMetres() const;
    double scaleBarLength() const { return scaleBarMetres() / m_metresPerPoint; }
    QString scaleBarText() const;

    void panBy(const QPointF &delta);
    // factor > 1 zooms in; the ground under `anchor` stays under it.
    void zoomBy(double factor, const QPointF &anchor);

signals:
    void regionChanged();
    void calloutToggled(bool shown);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void describe();
    QPointF groundOf(const QGeoCoordinate &coordinate) const;   // metres east, north of the origin
    QPointF pointForGround(const QPointF &ground) const;
    QPointF groundAt(const QPointF &point) const;
    void paintGrid(QPainter &painter) const;
    void paintPin(QPainter &painter) const;
    void paintUser(QPainter &painter) const;
    void paintScaleBar(QPainter &painter) const;
    void paintNotice(QPainter &painter) const;

    QGeoCoordinate m_origin;
    double m_originCos = 1.0;
    QPointF m_centre;                  // ground metres at the widget's centre
    double m_metresPerPoint = 1.0;
    QGeoCoordinate m_pin;
    QString m_pinTitle;
    bool m_calloutShown = false;
    QGeoCoordinate m_user;
    QString m_notice;
    QString m_metreFormat = QStringLiteral("%1 m");
    QString m_kilometreFormat = QStringLiteral("%1 km");

    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPoint m_lastPos;
};
