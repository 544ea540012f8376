#pragma once
// A picture in a rounded rectangle, drawn in C++ because mask effects do not work on every
// scene-graph backend: the tile of a photo slot (square, cropped, with its dashed border while
// empty) and the full-width picture of the result screen (fitted). The picture is one texture shared
// by the items of a window that show it; an empty tile with its border is painted once per look.
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QVariant>

class QPainter;

class PhotoSlotPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // A QImage, or nothing (null/undefined) for an empty tile.
    Q_PROPERTY(QVariant image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    // Pixel size of the picture; an invalid size when there is none.
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    // Fill behind the picture; transparent by default.
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY appearanceChanged)
    // Opacity of the white dashed border drawn inside the edge; 0 draws none.
    Q_PROPERTY(qreal borderOpacity READ borderOpacity WRITE setBorderOpacity NOTIFY appearanceChanged)

public:
    enum FillMode { Fill, Fit };
    Q_ENUM(FillMode)

    explicit PhotoSlotPicture(QQuickItem *parent = nullptr);

    QVariant image() const { return m_image.isNull() ? QVariant() : QVariant::fromValue(m_image); }
    void setImage(const QVariant &image);
    bool hasImage() const { return !m_image.isNull(); }
    QSize imageSize() const { return m_image.size(); }
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    qreal borderOpacity() const { return m_borderOpacity; }
    void setBorderOpacity(qreal opacity);

    // Paints the item as it is shown, in item coordinates.
    void paint(QPainter *painter) const;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

signals:
    void imageChanged();
    void appearanceChanged();

private:
    QImage m_image;
    FillMode m_fillMode = Fill;
    qreal m_radius = 0;
    QColor m_fillColor = Qt::transparent;
    qreal m_borderOpacity = 0;
};
