/*
 * Turns a URL into a drawn picture: a change of URL, scene or size calls scheduleLoad(), which
 * queues one startLoad(), which asks the shared loader for a picture that covers the item and
 * keeps the answer in m_image. m_watcher is set only while a load runs; the finished handler and
 * cancelLoad() each clear it and lower the shared counter, so a load is counted down once.
 * updatePaintNode() and paint() draw whatever m_image holds.
 */
#include "RemoteImage.h"

#include "ImageLoader.h"
#include "PictureNodes.h"

#include <QPainter>
#include <QPainterPath>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtMath>

namespace {
int g_inFlight = 0;
}

RemoteImage::RemoteImage(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

RemoteImage::~RemoteImage()
{
    // No signal here: listeners would be handed an object that is already being destroyed.
    cancelLoad(false);
}

int RemoteImage::loadsInFlight()
{
    return g_inFlight;
}

void RemoteImage::setUrl(const QUrl &url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
    scheduleLoad();
}

void RemoteImage::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    update();
    emit radiusChanged();
}

void RemoteImage::componentComplete()
{
    QQuickItem::componentComplete();
    scheduleLoad();
}

void RemoteImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    if (!value.window) {
        // Gone from the scene: nobody waits for the picture any more.
        cancelLoad();
    } else if (m_loadedUrl != m_url) {
        // A load cancelled on leaving never set m_loadedUrl, so a picture that had not arrived is
        // asked for again on return.
        scheduleLoad();
    }
}

void RemoteImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
    // A picture decoded for a smaller area is decoded again when the area outgrows it.
    const QSize fill = fillSize();
    // An empty requested size means the picture was decoded at full size, so there is nothing
    // larger to fetch.
    if (!m_image.isNull() && !m_watcher && m_loadedUrl == m_url && !m_requestedFill.isEmpty()
        && (fill.width() > m_requestedFill.width() || fill.height() > m_requestedFill.height())) {
        // How far the picture must be stretched to cover the new area. A 200x100 picture whose
        // area grows from 100x100 to 150x100 gives max(0.75, 1) = 1 and is kept; at 150x150 it
        // gives 1.5 and is loaded again.
        const qreal scale = qMax(fill.width() / qreal(m_image.width()), fill.height() / qreal(m_image.height()));
        if (scale > 1.01)
            scheduleLoad();
    }
}

QSize RemoteImage::fillSize() const
{
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : qGuiApp->devicePixelRatio();
    return QSize(qCeil(width() * dpr), qCeil(height() * dpr));
}

void RemoteImage::scheduleLoad()
{
    if (!isComponentComplete() || m_loadScheduled)
        return;
    // Deferred to the event loop so that bindings and layouts have given the item its size.
    m_loadScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_loadScheduled = false;
        startLoad();
    }, Qt::QueuedConnection);
}

void RemoteImage::startLoad()
{
    cancelLoad();
    if (m_url.isEmpty()) {
        m_loadedUrl = m_url;
        if (!m_image.isNull()) {
            m_image = QImage();
            update();
            emit imageChanged();
        }
        return;
    }
    const QUrl url = m_url;
    m_requestedFill = fillSize();
    m_watcher = new QFutureWatcher<QImage>(this);
    ++g_inFlight;
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this, url] {
        QFutureWatcher<QImage> *watcher = m_watcher;
        // Cleared before the signals below, so their slots see isLoading() as false and may start
        // another load.
        m_watcher = nullptr;
        --g_inFlight;
        const QFuture<QImage> future = watcher->future();
        watcher->deleteLater();
        // The result replaces the old picture, also when there is none.
        m_image = future.resultCount() > 0 ? future.result() : QImage();
        m_loadedUrl = url;
        update();
        emit imageChanged();
        emit loadingChanged();
    });
    // Set after connecting, so that the finished signal cannot be missed when the future is
    // already done.
    m_watcher->setFuture(ImageLoader::shared().load(url, m_requestedFill));
    emit loadingChanged();
}

void RemoteImage::cancelLoad(bool notify)
{
    if (!m_watcher)
        return;
    QFutureWatcher<QImage> *watcher = m_watcher;
    m_watcher = nullptr;
    --g_inFlight;
    // Must come before cancel(): the finished handler takes its watcher from m_watcher, which is
    // null by now.
    watcher->disconnect(this);
    watcher->future().cancel();
    watcher->deleteLater();
    if (notify)
        emit loadingChanged();
}

QSGNode *RemoteImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<ui::PictureNode *>(old);
    if (!node)
        node = new ui::PictureNode;
    const QRectF box = boundingRect();
    QList<ui::PictureLayer> layers;
    if (!m_image.isNull() && !box.isEmpty()) {
        const QImage image = m_image;
        // Copies of one QImage share a cache key, so items holding the same decoded picture ask
        // for the same texture.
        ui::SharedTexture texture = ui::sharedTexture(window(), QStringLiteral("image:") + QString::number(image.cacheKey()),
                                                      [image] { return image; });
        layers.append({texture, ui::cropToFill(image.size(), box.size()), box, box});
    }
    node->update(window(), box, m_radius, layers, [this](QPainter *painter) { paint(painter); });
    return node;
}

void RemoteImage::paint(QPainter *painter) const
{
    if (m_image.isNull())
        return;
    const QRectF box = boundingRect();
    if (box.isEmpty())
        return;
    // Scaled to fill with the aspect ratio kept, centred; what overflows is cut off.
    const qreal scale = qMax(box.width() / m_image.width(), box.height() / m_image.height());
    // A 300x200 picture in a 100x100 box: scale max(0.33, 0.5) = 0.5, drawn 150x100, so 25 are cut
    // off at the left and right.
    const QSizeF drawn(m_image.width() * scale, m_image.height() * scale);
    const QRectF target(box.center().x() - drawn.width() / 2, box.center().y() - drawn.height() / 2,
                        drawn.width(), drawn.height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_radius <= 0) {
        painter->setClipRect(box);
        painter->drawImage(target, m_image);
        return;
    }
    // A clip path would leave jagged corners; filling the rounded shape with the picture keeps them smooth.
    QBrush brush(m_image);
    // A texture brush starts at the item's origin at its own size; this moves and scales it onto
    // the target rectangle.
    brush.setTransform(QTransform::fromTranslate(target.x(), target.y()).scale(scale, scale));
    // At most half the shorter side, where the corners already meet.
    const qreal r = qMin(m_radius, qMin(box.width(), box.height()) / 2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawRoundedRect(box, r, r);
}
