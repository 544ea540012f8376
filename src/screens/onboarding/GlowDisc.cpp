/*
 * Draws a blurred, gradient-filled disc for a Qt Quick item. The property setters and a change of
 * size call update(), after which the scene graph calls updatePaintNode(). That builds a key from
 * the size and the properties and asks ui::sharedTexture() for the matching texture, passing
 * render() as the way to make one. render() paints the disc into a small image and softens it with
 * boxBlur().
 */
#include "GlowDisc.h"

#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>

#include "PictureNodes.h"

GlowDisc::GlowDisc(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void GlowDisc::setColors(const QVariantList &colors)
{
    if (m_colors == colors)
        return;
    m_colors = colors;
    emit changed();
    update();
}

void GlowDisc::setDiameter(qreal diameter)
{
    if (qFuzzyCompare(m_diameter, diameter))
        return;
    m_diameter = diameter;
    emit changed();
    update();
}

void GlowDisc::setBlurRadius(qreal radius)
{
    // qFuzzyCompare is relative and of little use next to zero, which is a valid radius, so both
    // sides are shifted by 1.
    if (qFuzzyCompare(m_blurRadius + 1, radius + 1))
        return;
    m_blurRadius = radius;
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
        // The first pass averages rows from image into tmp, the second averages columns from tmp
        // back into image, so the result ends up in the caller's image.
        const QImage &src = pass == 0 ? image : tmp;
        QImage &dst = pass == 0 ? tmp : image;
        const bool horizontal = pass == 0;
        const int lines = horizontal ? h : w, length = horizontal ? w : h;
        for (int line = 0; line < lines; ++line) {
            for (int i = 0; i < length; ++i) {
                int sum[4] = {0, 0, 0, 0}, count = 0;
                // The window is cut off at the edges and count follows it: with length 10 and
                // radius 5, i = 0 averages the six pixels 0 to 5.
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

QImage GlowDisc::render(QSizeF size) const
{
    // A quarter of the item's size is plenty for something this soft.
    constexpr qreal scale = 0.25;
    // toSize() rounds, so 280 by 280 becomes 70 by 70, while a side of 1 becomes 0 and gives a
    // null image.
    QImage small((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (small.isNull())
        return {};
    small.fill(Qt::transparent);
    QPainter p(&small);
    p.setRenderHint(QPainter::Antialiasing);
    // Centres the disc: an item 300 wide gives a small image of 75, a diameter of 140 gives 35,
    // and the left edge falls at 20.
    const QRectF disc((small.width() - m_diameter * scale) / 2, (small.height() - m_diameter * scale) / 2,
                      m_diameter * scale, m_diameter * scale);
    QLinearGradient gradient(disc.topLeft(), disc.topRight());
    // Spreads the stops evenly, three colours at 0, 0.5 and 1; a single colour is handled apart
    // because it would divide by zero.
    for (int i = 0; i < m_colors.size(); ++i)
        gradient.setColorAt(m_colors.size() == 1 ? 0 : qreal(i) / (m_colors.size() - 1), m_colors.at(i).value<QColor>());
    p.setPen(Qt::NoPen);
    p.setBrush(m_colors.isEmpty() ? QBrush(Qt::white) : QBrush(gradient));
    p.drawEllipse(disc);
    p.end();
    // A blur radius of 40 gives 5 here; the minimum of 1 keeps boxBlur() from returning early.
    const int radius = std::max(1, int(m_blurRadius * scale / 2));
    for (int i = 0; i < 3; ++i)
        boxBlur(small, radius);
    return small;
}

void GlowDisc::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

namespace {
// The image node is not owned by its parent, so the destructor detaches and deletes it itself.
// That happens before the texture member is released, so the image node never outlives the handle
// to its texture.
class GlowNode : public QSGNode {
public:
    ~GlowNode() override
    {
        removeAllChildNodes();
        delete image;
    }
    QSGImageNode *image = nullptr;
    ui::SharedTexture texture;
};
}

QSGNode *GlowDisc::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<GlowNode *>(old);
    const QSizeF size = boundingRect().size();
    // Whatever render() depends on must be part of this key, or discs that look different would
    // share one texture.
    QString key = QStringLiteral("glow:%1x%2:%3:%4").arg(size.width()).arg(size.height()).arg(m_diameter).arg(m_blurRadius);
    for (const QVariant &c : m_colors)
        key += QLatin1Char(':') + QString::number(c.value<QColor>().rgba64(), 16);
    ui::SharedTexture texture = size.isEmpty() ? ui::SharedTexture()
                                               : ui::sharedTexture(window(), key, [&] { return render(size); });
    if (!texture) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new GlowNode;
        node->image = window()->createImageNode();
        node->image->setOwnsTexture(false);
        node->image->setFiltering(QSGTexture::Linear);
        node->image->setFlag(QSGNode::OwnedByParent, false);
        node->appendChildNode(node->image);
    }
    node->image->setTexture(texture.get());
    node->image->setRect(boundingRect());
    node->image->setSourceRect(QRectF(QPointF(), texture->textureSize()));
    // The old handle is let go only now, after the image node has been pointed at the new texture.
    node->texture = texture;
    return node;
}
