#pragma once
// The rules of the full-screen viewer: how large a picture is shown (fitted, up to four times
// its 1:1 pixels), where it may be panned, what a double tap and a released drag do, and at
// what size the picture is decoded. The QML view holds the gestures and animations.
#include <QObject>
#include <QPointF>
#include <QQmlEngine>
#include <QSizeF>

class ViewerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The area the picture is shown in, in points, and device pixels per point.
    Q_PROPERTY(QSizeF viewSize READ viewSize WRITE setViewSize NOTIFY geometryChanged)
    Q_PROPERTY(qreal devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY geometryChanged)
    // The picture's size in pixels (from its header); invalid while unknown.
    Q_PROPERTY(QSizeF imageSize READ imageSize WRITE setImageSize NOTIFY geometryChanged)
    // Points per picture pixel: the fitted scale, 1:1 device pixels, and the largest allowed.
    Q_PROPERTY(qreal fitScale READ fitScale NOTIFY geometryChanged)
    Q_PROPERTY(qreal pixelScale READ pixelScale NOTIFY geometryChanged)
    Q_PROPERTY(qreal maxScale READ maxScale NOTIFY geometryChanged)
    // The pixel size to decode the fitted picture at; empty until both sizes are known.
    Q_PROPERTY(QSizeF shownDecodeSize READ shownDecodeSize NOTIFY geometryChanged)

public:
    enum Swipe { None, Previous, Next, Close };
    Q_ENUM(Swipe)

    // Four times the picture's 1:1 pixels at most.
    static constexpr qreal kMaxZoomOverPixels = 4.0;

    explicit ViewerModel(QObject *parent = nullptr);

    QSizeF viewSize() const { return m_view; }
    void setViewSize(const QSizeF &size);
    qreal devicePixelRatio() const { return m_dpr; }
    void setDevicePixelRatio(qreal ratio);
    QSizeF imageSize() const { return m_image; }
    void setImageSize(const QSizeF &size);

    qreal fitScale() const;
    qreal pixelScale() const { return 1.0 / m_dpr; }
    qreal maxScale() const;
    QSizeF shownDecodeSize() const;

    Q_INVOKABLE qreal clampScale(qreal scale) const;
    // Above the fitted scale (beyond rounding): drags pan instead of swiping.
    Q_INVOKABLE bool isZoomed(qreal scale) const;
    // Whether the fitted decode has fewer pixels than the screen shows at `scale`.
    Q_INVOKABLE bool needsFullResolution(qreal scale) const;
    // The picture's top-left corner in view coordinates at `scale`: `wanted` kept where the
    // picture covers the view, centred on an axis where it is smaller than the view.
    Q_INVOKABLE QPointF clampOffset(qreal scale, QPointF wanted) const;
    // The offset that keeps the picture point under `anchor` (view coordinates) in place when
    // the scale goes from `scale` to `newScale` (then clamped).
    Q_INVOKABLE QPointF zoomOffset(qreal scale, QPointF offset, qreal newScale, QPointF anchor) const;
    // A double tap: zoomed in, back to fitted; fitted, to 1:1 pixels (at least twice the fitted
    // size, at most the maximum).
    Q_INVOKABLE qreal doubleTapScale(qreal scale) const;
    // A drag released with its distance and speed (points, points per second): next or previous
    // creation for a sideways swipe, close for a downward one; nothing while zoomed or beyond
    // the ends of the list.
    Q_INVOKABLE Swipe swipeOutcome(QPointF distance, QPointF velocity, bool zoomed, bool hasPrevious,
                                   bool hasNext) const;

signals:
    void geometryChanged();

private:
    QSizeF m_view;
    QSizeF m_image;
    qreal m_dpr = 1.0;
};
