#pragma once
// A soft glow: a disc filled with a leading-to-trailing gradient, blurred. Painted in C++ because
// blur effects do not render on the software scene graph. The disc has `diameter`; the item
// should leave room around it for the blur to fade out (about twice `blurRadius` on each side).
// The glow is made at a quarter of the item's size and stretched smoothly: a texture shared by the
// glows that look alike.
#include <QImage>
#include <QQuickItem>
#include <QVariantList>

class GlowDisc : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY changed)
    Q_PROPERTY(qreal diameter READ diameter WRITE setDiameter NOTIFY changed)
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY changed)

public:
    explicit GlowDisc(QQuickItem *parent = nullptr);

    QVariantList colors() const { return m_colors; }
    void setColors(const QVariantList &colors);
    qreal diameter() const { return m_diameter; }
    void setDiameter(qreal diameter);
    qreal blurRadius() const { return m_blurRadius; }
    void setBlurRadius(qreal radius);

    // The glow for an item of `size`, at a quarter of that size.
    QImage render(QSizeF size) const;

signals:
    void changed();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QVariantList m_colors;
    qreal m_diameter = 140;
    qreal m_blurRadius = 40;
};
