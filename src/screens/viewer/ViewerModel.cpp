/*
 * Does the geometry of the picture viewer: setters take the view size, picture size and pixel
 * ratio, and the const methods turn a wanted scale, offset or swipe into an allowed one. A scale
 * is view units per picture pixel, and fitScale() is the lower bound that the other scale rules
 * build on. An offset is the picture's top left corner in view coordinates. The current scale and
 * offset come in as arguments.
 */
#include "ViewerModel.h"

#include <QtMath>
#include <algorithm>

namespace {
// A swipe counts past a quarter of the width (a fifth of the height down), or when flung.
constexpr qreal kSideFraction = 0.25;
constexpr qreal kDownFraction = 0.2;
constexpr qreal kFlingSpeed = 800;
// Scales within this factor of the fitted one count as fitted.
constexpr qreal kFittedSlack = 1.01;
}

ViewerModel::ViewerModel(QObject *parent)
    : QObject(parent)
{
}

void ViewerModel::setViewSize(const QSizeF &size)
{
    if (m_view == size)
        return;
    m_view = size;
    emit geometryChanged();
}

void ViewerModel::setDevicePixelRatio(qreal ratio)
{
    // A ratio of 0 would shrink the decode size to 1 by 1, so anything not above 0 becomes 1.
    ratio = ratio > 0 ? ratio : 1.0;
    if (qFuzzyCompare(m_dpr, ratio))
        return;
    m_dpr = ratio;
    emit geometryChanged();
}

void ViewerModel::setImageSize(const QSizeF &size)
{
    if (m_image == size)
        return;
    m_image = size;
    emit geometryChanged();
}

qreal ViewerModel::fitScale() const
{
    if (m_image.isEmpty() || m_view.isEmpty())
        return 1.0;
    // The smaller ratio lets both sides fit: 4000 x 3000 in a view of 400 x 800 gives min(0.1,
    // 0.27) = 0.1.
    return std::min(m_view.width() / m_image.width(), m_view.height() / m_image.height());
}

qreal ViewerModel::maxScale() const
{
    // Never below the fitted scale, since std::clamp in clampScale() requires its lower bound not
    // to exceed the upper.
    return std::max(kMaxZoomOverPixels * pixelScale(), fitScale());
}

QSizeF ViewerModel::shownDecodeSize() const
{
    if (m_image.isEmpty() || m_view.isEmpty())
        return {};
    // Never above the picture's own pixels: a small picture is decoded whole.
    const qreal scale = std::min(1.0, fitScale() * m_dpr);
    // At a fitted scale of 0.1 and a pixel ratio of 2, 4000 x 3000 is decoded at 800 x 600. The
    // minimum of 1 keeps a very thin picture from rounding to an empty size.
    return QSizeF(std::max(1.0, std::round(m_image.width() * scale)), std::max(1.0, std::round(m_image.height() * scale)));
}

qreal ViewerModel::clampScale(qreal scale) const
{
    return std::clamp(scale, fitScale(), maxScale());
}

bool ViewerModel::isZoomed(qreal scale) const
{
    return scale > fitScale() * kFittedSlack;
}

bool ViewerModel::needsFullResolution(qreal scale) const
{
    const QSizeF decoded = shownDecodeSize();
    if (decoded.isEmpty() || decoded.width() >= m_image.width())
        return false;
    // With 800 of 4000 pixels decoded and a ratio of 2, this turns true above 808 device pixels, a
    // scale of 0.101.
    return m_image.width() * scale * m_dpr > decoded.width() * kFittedSlack;
}

QPointF ViewerModel::clampOffset(qreal scale, QPointF wanted) const
{
    const qreal w = m_image.width() * scale;
    const qreal h = m_image.height() * scale;
    const auto axis = [](qreal want, qreal content, qreal view) {
        // Smaller content is centred. Larger content may not leave a gap at either edge: 1000 in a
        // view of 400 allows offsets from -600 to 0.
        if (content <= view)
            return (view - content) / 2;
        return std::clamp(want, view - content, 0.0);
    };
    return {axis(wanted.x(), w, m_view.width()), axis(wanted.y(), h, m_view.height())};
}

QPointF ViewerModel::zoomOffset(qreal scale, QPointF offset, qreal newScale, QPointF anchor) const
{
    const qreal target = clampScale(newScale);
    if (scale <= 0)
        return clampOffset(target, offset);
    // The picture point under the anchor stays under it.
    const QPointF picturePoint = (anchor - offset) / scale;
    return clampOffset(target, anchor - picturePoint * target);
}

qreal ViewerModel::doubleTapScale(qreal scale) const
{
    if (isZoomed(scale))
        return fitScale();
    return std::min(maxScale(), std::max(pixelScale(), 2 * fitScale()));
}

ViewerModel::Swipe ViewerModel::swipeOutcome(QPointF distance, QPointF velocity, bool zoomed, bool hasPrevious,
                                             bool hasNext) const
{
    if (zoomed)
        return None;
    const qreal dx = distance.x();
    const qreal dy = distance.y();
    if (std::abs(dx) >= std::abs(dy)) {
        const bool far = std::abs(dx) > m_view.width() * kSideFraction;
        // The product is positive only when the fling continues the drag, so flicking back after a
        // short drag does not change the picture.
        const bool flung = std::abs(velocity.x()) > kFlingSpeed && velocity.x() * dx > 0;
        if (!far && !flung)
            return None;
        if (dx < 0)
            return hasNext ? Next : None;
        return hasPrevious ? Previous : None;
    }
    // Only downward movement closes: in a view 800 high, a drag of more than 160.
    const bool far = dy > m_view.height() * kDownFraction;
    const bool flung = velocity.y() > kFlingSpeed && dy > 0;
    return far || flung ? Close : None;
}
