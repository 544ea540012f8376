/*
 * Shows a slot's fill, picture and dashed border, with paint() as the full description of the
 * look. With a border, updatePaintNode() has paint() draw everything into one cached texture;
 * without one, it stacks a colour layer and the picture's own texture, which spares painting at
 * each new size. A change to the look must therefore be made in paint() and in the layers alike,
 * and anything new that affects the pixels must also join the texture key.
 */
#include "PhotoSlotPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QQuickWindow>
#include <QtMath>

#include "PictureNodes.h"

namespace {
constexpr qreal kBorderWidth = 1.5;
// In points, so the dash length does not depend on the border width.
constexpr qreal kDash = 6; // points drawn, then points left out
}

PhotoSlotPicture::PhotoSlotPicture(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void PhotoSlotPicture::setImage(const QVariant &image)
{
    const QImage next = image.value<QImage>();
    // The cache key tells whether two images share the same pixel data without comparing pixels.
    // The same picture decoded twice counts as a change. A variant without an image gives a null
    // one, which empties the slot.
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

void PhotoSlotPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *PhotoSlotPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<ui::PictureNode *>(old);
    if (!node)
        node = new ui::PictureNode;
    QQuickWindow *win = window();
    const QRectF box = boundingRect();
    QList<ui::PictureLayer> layers;
    qreal radius = m_radius;
    if (win && !box.isEmpty() && m_borderOpacity > 0) {
        // The dashed border runs along the straight edges too: the whole look painted once, shared
        // by the tiles that look alike.
        const qreal dpr = win->effectiveDevicePixelRatio();
        // Rounded up so that a fractional size is covered in full: 100.5 points at a ratio of 1.5
        // are 150.75 pixels, so the texture is 151 wide.
        const QSize pixels(qCeil(box.width() * dpr), qCeil(box.height() * dpr));
        // Holds each value paint() reads, plus the device pixel ratio, so a change in any of them
        // leads to another texture. Pictures are told apart by cache key, with 0 standing for an
        // empty slot.
        const QString key = QStringLiteral("slot:%1x%2:%3:%4:%5:%6:%7:%8")
                                .arg(box.width())
                                .arg(box.height())
                                .arg(dpr)
                                .arg(m_radius)
                                .arg(QString::number(m_fillColor.rgba64(), 16))
                                .arg(m_borderOpacity)
                                .arg(m_image.isNull() ? 0 : m_image.cacheKey())
                                .arg(int(m_fillMode));
        ui::SharedTexture texture = ui::sharedTexture(win, key, [&] {
            QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
            // Lets paint() work in points, as it does on any other painter.
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            paint(&painter);
            return image;
        });
        // The target is the texture's size in points, not the box: 151 pixels at 1.5 are about
        // 100.67 points against a box of 100.5. Squeezing it into the box would resample the
        // pixels and blur the thin dashes.
        layers.append({texture, QRectF(QPointF(), QSizeF(pixels)), QRectF(box.topLeft(), QSizeF(pixels) / dpr), box});
        radius = 0; // already in the texture
    } else if (win && !box.isEmpty()) {
        // Layer order matters: the colour goes below, so it shows through transparent pixels and
        // beside a picture that does not fill the box.
        if (m_fillColor.alpha() > 0)
            layers.append({ui::colorTexture(win, m_fillColor), QRectF(1, 1, 2, 2), box, box});
        if (!m_image.isNull()) {
            // Copying a QImage shares its pixels, so capturing it costs no second picture in
            // memory.
            const QImage image = m_image;
            ui::SharedTexture texture = ui::sharedTexture(win, QStringLiteral("image:") + QString::number(image.cacheKey()),
                                                          [image] { return image; });
            // Filling crops the source and covers the whole box; otherwise the whole source goes
            // into a smaller target. These have to match the scales in paint().
            if (m_fillMode == Fill)
                layers.append({texture, ui::cropToFill(image.size(), box.size()), box, box});
            else
                layers.append({texture, QRectF(QPointF(), QSizeF(image.size())), ui::fitInside(image.size(), box), box});
        }
    }
    node->update(win, box, radius, layers, [this](QPainter *painter) { paint(painter); });
    return node;
}

void PhotoSlotPicture::paint(QPainter *painter) const
{
    const QRectF box = boundingRect();
    if (box.isEmpty())
        return;
    // Limited to half the shorter side: a radius of 40 in a 60 x 100 box becomes 30.
    const qreal r = qMin(m_radius, qMin(box.width(), box.height()) / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, r, r);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    if (m_fillColor.alpha() > 0)
        painter->fillPath(shape, m_fillColor);

    if (!m_image.isNull()) {
        // For a 400 x 300 picture in a 100 x 100 box, filling takes the larger scale, 1/3, and
        // gives about 133 x 100 with the sides cut off; fitting takes the smaller, 0.25, and gives
        // 100 x 75 with bands above and below.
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
        // Keeps the clip to the picture alone, so the border is stroked without it.
        painter->save();
        painter->setClipPath(shape);
        painter->drawImage(target, m_image);
        painter->restore();
    }

    if (m_borderOpacity > 0) {
        // Inside the edge: the stroke is centred on a path inset by half its width.
        const qreal inset = kBorderWidth / 2;
        const QRectF edge = box.adjusted(inset, inset, -inset, -inset);
        // Reduced by the same inset so the border's corners stay concentric with the shape: a
        // radius of 12 becomes 11.25.
        const qreal er = qMax<qreal>(0, r - inset);
        QPen pen(QColor::fromRgbF(1, 1, 1, m_borderOpacity), kBorderWidth);
        // Flat caps keep dashes and gaps both at 6 points. Square caps would add 0.75 at each end,
        // making them 7.5 and 4.5.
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
