#include "GlowDisc.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>

GlowDisc::GlowDisc(QQuickItem *parent) : QQuickPaintedItem(parent) {}

void GlowDisc::setColors(const QVariantList &colors)
{
    if (m_colors == colors)
        return;
    m_colors = colors;
    m_rendered = {};
    emit changed();
    update();
}

void GlowDisc::setDiameter(qreal diameter)
{
    if (qFuzzyCompare(m_diameter, diameter))
        return;
    m_diameter = diameter;
    m_rendered = {};
    emit changed();
    update();
}

void GlowDisc::setBlurRadius(qreal radius)
{
    if (qFuzzyCompare(m_blurRadius + 1, radius + 1))
        return;
    m_blurRadius = radius;
    m_rendered = {};
    emit changed();
    update();
}

namespace {
// Three box blurs approximate a Gaussian; done on a small copy, then scaled up smoothly.
void boxBlur(QImage &image, int radius)
{
    if (radius < 1)
        return;
    const int w = image.width(), h = image.height();
    QImage tmp(image.size(), image.format());
    for (int pass = 0; pass < 2; ++pass) {
        const QImage &src = pass == 0 ? image : tmp;
        QImage &dst = pass == 0 ? tmp : image;
        const bool horizontal = pass == 0;
        const int lines = horizontal ? h : w, length = horizontal ? w : h;
        for (int line = 0; line < lines; ++line) {
            for (int i = 0; i < length; ++i) {
                int sum[4] = {0, 0, 0, 0}, count = 0;
                for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k) {
                    const QRgb p = horizontal ? src.pixel(k, line) : src.pixel(line, k);
                    sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
                    ++count;
                }
                const QRgb out = qRgba(sum[0] / count, sum[1] / count, sum[2] / count, sum[3] / count);
                if (horizontal)
                    dst.setPixel(i, line, out);
                else
                    dst.setPixel(line, i, out);
            }
        }
    }
}
}

void GlowDisc::paint(QPainter *painter)
{
    const QSizeF size = boundingRect().size();
    if (size.isEmpty())
        return;
    if (m_rendered.isNull()) {
        // A quarter of the item's size is plenty for something this soft.
        constexpr qreal scale = 0.25;
        QImage small((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        small.fill(Qt::transparent);
        QPainter p(&small);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF disc((small.width() - m_diameter * scale) / 2, (small.height() - m_diameter * scale) / 2,
                          m_diameter * scale, m_diameter * scale);
        QLinearGradient gradient(disc.topLeft(), disc.topRight());
        for (int i = 0; i < m_colors.size(); ++i)
            gradient.setColorAt(m_colors.size() == 1 ? 0 : qreal(i) / (m_colors.size() - 1), m_colors.at(i).value<QColor>());
        p.setPen(Qt::NoPen);
        p.setBrush(m_colors.isEmpty() ? QBrush(Qt::white) : QBrush(gradient));
        p.drawEllipse(disc);
        p.end();
        const int radius = std::max(1, int(m_blurRadius * scale / 2));
        for (int i = 0; i < 3; ++i)
            boxBlur(small, radius);
        m_rendered = small;
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), m_rendered);
}
