/*
 * Draws the gradient along two paths that share one brush function: updatePaintNode() stretches a
 * small cached texture over the rectangle, and paint() fills the shape directly through a painter.
 * Setters store a changed value, request an update and then notify, so a handler already reads the
 * new value. Colours stay as QML gave them and are converted at each drawing; when none converts,
 * both paths leave the rectangle empty.
 */
#include "GradientRect.h"

#include "GradientColors.h"
#include "PictureNodes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QtMath>

namespace {
// Needs at least one stop, since a single one becomes a flat brush through first(); both callers
// check for an empty list before. `start` and `end` are fractions of `box`, so the same values
// serve the small texture and the full-size rectangle.
QBrush gradientBrush(const QRectF &box, const QList<QColor> &stops, QPointF start, QPointF end)
{
    if (stops.size() < 2)
        return QBrush(stops.first());
    QLinearGradient gradient(box.left() + start.x() * box.width(), box.top() + start.y() * box.height(),
                             box.left() + end.x() * box.width(), box.top() + end.y() * box.height());
    // Even spacing from 0 to 1: three colours land at 0, 0.5 and 1. The early return above keeps
    // the divisor from being zero.
    for (int i = 0; i < stops.size(); ++i)
        gradient.setColorAt(qreal(i) / (stops.size() - 1), stops[i]);
    return QBrush(gradient);
}
}

GradientRect::GradientRect(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void GradientRect::setColors(const QVariantList &colors)
{
    if (m_colors == colors)
        return;
    m_colors = colors;
    update();
    emit colorsChanged();
}

void GradientRect::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    update();
    emit radiusChanged();
}

void GradientRect::setStart(QPointF start)
{
    if (m_start == start)
        return;
    m_start = start;
    update();
    emit startChanged();
}

void GradientRect::setEnd(QPointF end)
{
    if (m_end == end)
        return;
    m_end = end;
    update();
    emit endChanged();
}

void GradientRect::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone leaves the drawing as it is, so only a new size asks for an update.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *GradientRect::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<ui::PictureNode *>(old);
    if (!node)
        node = new ui::PictureNode;
    const QRectF box = boundingRect();
    const QList<QColor> stops = ui::colorsFrom(m_colors);
    QList<ui::PictureLayer> layers;
    if (!stops.isEmpty() && !box.isEmpty()) {
        // A linear gradient has no detail finer than its stops: a texture of at most 64 pixels a side
        // with the rectangle's shape, smoothly stretched, shows the same.
        constexpr int longest = 64;
        // The longer side becomes 64 pixels: a 200 x 50 box gives a unit of 0.32 and a 64 x 16
        // texture, and so does a 400 x 100 box, which can then share it. The minimum of 2 keeps a
        // very thin box from shrinking to a single row, which could not hold a change of colour
        // across it.
        const qreal unit = longest / qMax(box.width(), box.height());
        const QSize small(qMax(2, qCeil(box.width() * unit)), qMax(2, qCeil(box.height() * unit)));
        QString key = QStringLiteral("gradient:%1x%2:%3,%4:%5,%6")
                          .arg(small.width())
                          .arg(small.height())
                          .arg(m_start.x())
                          .arg(m_start.y())
                          .arg(m_end.x())
                          .arg(m_end.y());
        // The key must name everything the texture's pixels depend on. Colours go in with 16 bits
        // a channel, alpha included. The radius stays out because it is handed to the node below,
        // so rectangles with different corners can share a texture.
        for (const QColor &c : stops)
            key += QLatin1Char(':') + QString::number(c.rgba64(), 16);
        const QPointF start = m_start, end = m_end;
        ui::SharedTexture texture = ui::sharedTexture(window(), key, [&] {
            QImage image(small, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.fillRect(image.rect(), gradientBrush(QRectF(image.rect()), stops, start, end));
            return image;
        });
        layers.append({texture, QRectF(QPointF(), QSizeF(small)), box, box});
    }
    node->update(window(), box, m_radius, layers, [this](QPainter *painter) { paint(painter); });
    return node;
}

void GradientRect::paint(QPainter *painter) const
{
    const QList<QColor> stops = ui::colorsFrom(m_colors);
    if (stops.isEmpty())
        return;
    const QRectF box = boundingRect();
    const QBrush brush = gradientBrush(box, stops, m_start, m_end);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    // A radius beyond half the shorter side is cut to that half, giving a pill shape.
    const qreal r = qMin(m_radius, qMin(box.width(), box.height()) / 2);
    if (r > 0)
        painter->drawRoundedRect(box, r, r);
    else
        painter->fillRect(box, brush);
}
