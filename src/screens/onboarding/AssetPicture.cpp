/*
 * Draws a rounded picture with an optional stack of overlay pictures revealed from one side. There
 * are two drawing routes with the same geometry: updatePaintNode() builds textured layers, and
 * paint() draws with a QPainter and is also handed to the node as a callback. A change to the
 * layout has to be made in both. Both get their pixels from filled(), which crops and keeps copies
 * per item, on top of asset(), which decodes once for the whole process. The setters ignore equal
 * values and otherwise schedule a repaint.
 */
#include "AssetPicture.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include "Localization.h"
#include "PictureNodes.h"

AssetPicture::AssetPicture(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void AssetPicture::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
    update();
}

void AssetPicture::setOverlayNames(const QStringList &names)
{
    if (m_overlayNames == names)
        return;
    m_overlayNames = names;
    emit overlayNamesChanged();
    update();
}

void AssetPicture::setOverlayFraction(qreal fraction)
{
    // qFuzzyCompare works relative to the values' size and is of no use near zero; adding 1 makes
    // 0 and 1e-14 count as equal.
    if (qFuzzyCompare(m_overlayFraction + 1, fraction + 1))
        return;
    m_overlayFraction = fraction;
    emit overlayFractionChanged();
    update();
}

void AssetPicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius + 1, radius + 1))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

bool AssetPicture::found() const
{
    // The first call for a name decodes the picture; a copy in the app's language is enough to
    // count as found.
    return !asset(m_name).isNull();
}

QImage AssetPicture::asset(const QString &name)
{
    // Main thread only, like every item; a handful of small pictures.
    static QHash<QString, QImage> decoded;
    if (name.isEmpty())
        return {};
    // A picture with words has a copy in the app's language ("ob_doll_de"), when there is one.
    const QString language = catalog::languageCode();
    // The language is part of the key, so "de:ob_doll" and "en:ob_doll" are kept apart and a
    // language change looks the picture up anew.
    const QString key = language + QLatin1Char(':') + name;
    const auto it = decoded.constFind(key);
    if (it != decoded.cend())
        return *it;
    QImage image;
    // For "ob_doll" in German the order is ob_doll_de.jpg, ob_doll_de.png, ob_doll.jpg,
    // ob_doll.png. The inner break leaves just the suffix loop, so a language copy that fails to
    // decode still falls back to the plain name.
    for (const QString &stem : {name + QLatin1Char('_') + language, name}) {
        for (const char *suffix : {".jpg", ".png"}) {
            const QString path = QStringLiteral(":/resources/images/") + stem + QLatin1String(suffix);
            if (QFileInfo::exists(path)) {
                image.load(path);
                break;
            }
        }
        if (!image.isNull())
            break;
    }
    // A null image is stored as well, so a missing name is searched for once per language.
    decoded.insert(key, image);
    return image;
}

QImage AssetPicture::filled(const QString &name, QSize size)
{
    const QString key = name + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height());
    const auto it = m_filled.constFind(key);
    if (it != m_filled.cend())
        return *it;
    const QImage source = asset(name);
    if (source.isNull() || size.isEmpty())
        return {};
    // Expanding covers the whole size and leaves the excess to be cut evenly: 400x300 into 100x100
    // becomes 133x100, then 16 pixels are dropped on the left and 17 on the right.
    const QImage scaled = source.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage cropped = scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2,
                                       size.width(), size.height());
    m_filled.insert(key, cropped);
    return cropped;
}

void AssetPicture::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        // The kept copies were made for the old size; without this they would pile up while the
        // item is being resized.
        m_filled.clear();
        update();
    }
}

void AssetPicture::setOverlayFromRight(bool fromRight)
{
    if (m_overlayFromRight == fromRight)
        return;
    m_overlayFromRight = fromRight;
    emit overlayFromRightChanged();
    update();
}

QRectF AssetPicture::overlayRect(const QRectF &bounds) const
{
    // Fractions outside 0 to 1 are clamped. At 0.25 of a width of 200 the overlay is 50 wide,
    // starting at x = 0, or at x = 150 from the right.
    const qreal revealed = std::clamp(m_overlayFraction, 0.0, 1.0) * bounds.width();
    if (m_overlayNames.isEmpty() || revealed <= 0)
        return {};
    return QRectF(m_overlayFromRight ? bounds.width() - revealed : 0, 0, revealed, bounds.height());
}

QSGNode *AssetPicture::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<ui::PictureNode *>(old);
    if (!node)
        node = new ui::PictureNode;
    const QRectF bounds = boundingRect();
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QList<ui::PictureLayer> layers;
    const auto layer = [&](const QString &name, const QRectF &rect, const QRectF &clip) {
        // Pictures are made in device pixels: a 100x50 rectangle at a ratio of 2 needs 200x100.
        const QSize pixels = (rect.size() * dpr).toSize();
        const QString key = QStringLiteral("asset:%1@%2x%3").arg(name).arg(pixels.width()).arg(pixels.height());
        ui::SharedTexture texture = ui::sharedTexture(window(), key, [&] { return filled(name, pixels); });
        // Without a texture the layer is left out, and the others are still drawn.
        if (texture)
            layers.append({texture, QRectF(QPointF(), QSizeF(pixels)), rect, clip});
    };
    if (!bounds.isEmpty()) {
        // The main picture comes first, so that the overlay lies on top of it.
        layer(m_name, bounds, bounds);
        const QRectF covered = overlayRect(bounds);
        if (!covered.isEmpty()) {
            // The list cannot be empty here, since overlayRect() is empty without names. Two names
            // in a height of 100 get 50 each.
            const qreal share = bounds.height() / m_overlayNames.size();
            for (int i = 0; i < m_overlayNames.size(); ++i)
                layer(m_overlayNames.at(i), QRectF(0, i * share, bounds.width(), share), covered);
        }
    }
    node->update(window(), bounds, m_radius, layers, [this](QPainter *painter) { paint(painter); });
    return node;
}

void AssetPicture::paint(QPainter *painter)
{
    const QRectF bounds = boundingRect();
    if (bounds.isEmpty())
        return;
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(bounds, m_radius, m_radius);
    painter->setClipPath(clip);

    const auto drawFilled = [&](const QString &name, const QRectF &rect) {
        // Same size calculation as in updatePaintNode(), so a copy already kept in m_filled is
        // reused.
        const QImage image = filled(name, (rect.size() * dpr).toSize());
        if (!image.isNull())
            painter->drawImage(rect, image);
    };
    drawFilled(m_name, bounds);

    const QRectF covered = overlayRect(bounds);
    if (covered.isEmpty())
        return;
    QPainterPath overlayClip;
    overlayClip.addRect(covered);
    // setClipPath() replaces the earlier clip, so the rounded shape is intersected again;
    // otherwise the overlay would have square corners.
    painter->setClipPath(clip.intersected(overlayClip));
    const qreal share = bounds.height() / m_overlayNames.size();
    for (int i = 0; i < m_overlayNames.size(); ++i)
        drawFilled(m_overlayNames.at(i), QRectF(0, i * share, bounds.width(), share));
}
