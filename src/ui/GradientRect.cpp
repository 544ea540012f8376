#include "GradientRect.h"

#include "GradientColors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

GradientRect::GradientRect(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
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

void GradientRect::paint(QPainter *painter)
{
    const QList<QColor> stops = ui::colorsFrom(m_colors);
    if (stops.isEmpty())
        return;
    const QRectF box = boundingRect();
    QBrush brush(stops.first());
    if (stops.size() > 1) {
        QLinearGradient gradient(box.left() + m_start.x() * box.width(), box.top() + m_start.y() * box.height(),
                                 box.left() + m_end.x() * box.width(), box.top() + m_end.y() * box.height());
        for (int i = 0; i < stops.size(); ++i)
            gradient.setColorAt(qreal(i) / (stops.size() - 1), stops[i]);
        brush = QBrush(gradient);
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    const qreal r = qMin(m_radius, qMin(box.width(), box.height()) / 2);
    if (r > 0)
        painter->drawRoundedRect(box, r, r);
    else
        painter->fillRect(box, brush);
}
