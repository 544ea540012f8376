#include "PhotoSlotPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {
constexpr qreal kBorderWidth = 1.5;
constexpr qreal kDash = 6; // points drawn, then points left out
}

PhotoSlotPicture::PhotoSlotPicture(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PhotoSlotPicture::setImage(const QVariant &image)
{
    const QImage next = image.value<QImage>();
    if (next.cacheKey() == m_image.cacheKey() && next.isNull() == m_image.isNull())
        return;
    m_image = next;
    update();
    emit imageChanged();
}

void PhotoSlotPicture::setFillMode(FillMode mode)
{
    if (m_fillMode == mode)
        return;
    m_fillMode = mode;
    update();
    emit appearanceChanged();
}

void PhotoSlotPicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    update();
    emit appearanceChanged();
}

void PhotoSlotPicture::setFillColor(const QColor &color)
{
    if (m_fillColor == color)
        return;
    m_fillColor = color;
    update();
    emit appearanceChanged();
}

void PhotoSlotPicture::setBorderOpacity(qreal opacity)
{
    if (qFuzzyCompare(m_borderOpacity, opacity))
        return;
    m_borderOpacity = opacity;
    update();
    emit appearanceChanged();
}

void PhotoSlotPicture::paint(QPainter *painter)
{
    const QRectF box = boundingRect();
    if (box.isEmpty())
        return;
    const qreal r = qMin(m_radius, qMin(box.width(), box.height()) / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, r, r);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    if (m_fillColor.alpha() > 0)
        painter->fillPath(shape, m_fillColor);

    if (!m_image.isNull()) {
        const QSizeF source = m_image.size();
        QRectF target;
        if (m_fillMode == Fill) {
            // Scaled to fill, centred, cropped by the clip.
            const qreal scale = qMax(box.width() / source.width(), box.height() / source.height());
            target.setSize(source * scale);
        } else {
            const qreal scale = qMin(box.width() / source.width(), box.height() / source.height());
            target.setSize(source * scale);
        }
        target.moveCenter(box.center());
        painter->save();
        painter->setClipPath(shape);
        painter->drawImage(target, m_image);
        painter->restore();
    }

    if (m_borderOpacity > 0) {
        // Inside the edge: the stroke is centred on a path inset by half its width.
        const qreal inset = kBorderWidth / 2;
        const QRectF edge = box.adjusted(inset, inset, -inset, -inset);
        const qreal er = qMax<qreal>(0, r - inset);
        QPen pen(QColor::fromRgbF(1, 1, 1, m_borderOpacity), kBorderWidth);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setMiterLimit(10);
        // Qt measures dashes in pen widths.
        pen.setDashPattern({kDash / kBorderWidth, kDash / kBorderWidth});
        pen.setDashOffset(0);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(edge, er, er);
    }
}
