#pragma once
// A rounded rectangle filled with a linear gradient between any two points, built from plain image
// nodes so that diagonal gradients and rounded corners look the same on every scene-graph backend:
// a small gradient texture, shared by the rectangles of the same colours and shape, stretched over it.
#include <QPointF>
#include <QQuickItem>
#include <QVariantList>

class QPainter;

class GradientRect : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Colours (or hexadecimal texts) spread evenly along the gradient; a single colour fills flat.
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY colorsChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // Start and end of the gradient in unit coordinates of the rectangle; leading to trailing by default.
    Q_PROPERTY(QPointF start READ start WRITE setStart NOTIFY startChanged)
    Q_PROPERTY(QPointF end READ end WRITE setEnd NOTIFY endChanged)

public:
    explicit GradientRect(QQuickItem *parent = nullptr);

    QVariantList colors() const { return m_colors; }
    void setColors(const QVariantList &colors);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QPointF start() const { return m_start; }
    void setStart(QPointF start);
    QPointF end() const { return m_end; }
    void setEnd(QPointF end);

    // Paints the rectangle as it is shown, in item coordinates.
    void paint(QPainter *painter) const;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

signals:
    void colorsChanged();
    void radiusChanged();
    void startChanged();
    void endChanged();

private:
    QVariantList m_colors;
    qreal m_radius = 0;
    QPointF m_start{0, 0.5};
    QPointF m_end{1, 0.5};
};
