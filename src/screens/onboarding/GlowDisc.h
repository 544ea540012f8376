#pragma once
// A soft glow: a disc filled with a leading-to-trailing gradient, blurred. Painted in C++ because
// blur effects do not render on the software scene graph. The disc has `diameter`; the item
// should leave room around it for the blur to fade out (about twice `blurRadius` on each side).
#include <QImage>
#include <QQuickPaintedItem>
#include <QVariantList>

class GlowDisc : public QQuickPaintedItem {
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

    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    QVariantList m_colors;
    qreal m_diameter = 140;
    qreal m_blurRadius = 40;
    QImage m_rendered;
};
