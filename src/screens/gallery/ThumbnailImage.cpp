/*
 * Turns a file URL into a cropped picture in the scene graph. A load first asks the memory cache,
 * then falls back to a future watched by m_watcher; both ends meet in setImage(), which schedules
 * a repaint. updatePaintNode() later uploads the picture, with m_imageChanged telling it that the
 * texture is out of date. At most one watcher is current, and a new load drops the previous one
 * first.
 */
#include "ThumbnailImage.h"

#include "ThumbnailCache.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

ThumbnailImage::ThumbnailImage(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

ThumbnailImage::~ThumbnailImage()
{
    cancelLoad();
}

void ThumbnailImage::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    emit sourceChanged();
    // Before completion the URL is just stored; componentComplete() starts the load, when size and
    // parent are set.
    if (isComponentComplete())
        startLoad();
}

void ThumbnailImage::componentComplete()
{
    QQuickItem::componentComplete();
    // Cells seen a moment ago come from memory at once; for the others, wait until the view has
    // placed its new cells, to know which of them are on screen.
    if (m_source.isLocalFile()) {
        if (QImage known = ThumbnailCache::shared().cachedInMemory(m_source.toLocalFile()); !known.isNull()) {
            setImage(known);
            return;
        }
    }
    QMetaObject::invokeMethod(this, &ThumbnailImage::startLoad, Qt::QueuedConnection);
}

bool ThumbnailImage::isOnScreen() const
{
    if (!window())
        return false;
    // Scene coordinates start at the window's top left corner, so the window's size is the visible
    // area.
    const QRectF shown = mapRectToScene(boundingRect());
    return shown.intersects(QRectF(QPointF(0, 0), window()->size()));
}

void ThumbnailImage::startLoad()
{
    // The old load goes first so that its late result cannot replace the new picture, and the old
    // picture is cleared so that it is not shown under the new URL.
    cancelLoad();
    setImage(QImage());
    const QString path = m_source.isLocalFile() ? m_source.toLocalFile() : QString();
    if (path.isEmpty())
        return;
    ThumbnailCache &cache = ThumbnailCache::shared();
    // Scrolling back to cells seen a moment ago shows them at once.
    if (QImage known = cache.cachedInMemory(path); !known.isNull()) {
        setImage(known);
        return;
    }
    m_watcher = new QFutureWatcher<QImage>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this] {
        QFutureWatcher<QImage> *watcher = m_watcher;
        // Cleared before setImage(), so handlers of loadedChanged already see loading as false.
        m_watcher = nullptr;
        const QFuture<QImage> future = watcher->future();
        // Deleted later because this runs inside the watcher's own signal.
        watcher->deleteLater();
        // A cancelled future may hold no result to read.
        if (!future.isCanceled() && future.resultCount() > 0)
            setImage(future.result());
        emit loadingChanged();
    });
    // Set after connecting, so that the finish cannot be missed.
    m_watcher->setFuture(cache.load(path, isOnScreen()));
    emit loadingChanged();
}

void ThumbnailImage::cancelLoad()
{
    if (!m_watcher)
        return;
    // Disconnected first: a finish already on its way would otherwise run the handler after
    // m_watcher was cleared or replaced.
    m_watcher->disconnect(this);
    m_watcher->future().cancel();
    m_watcher->deleteLater();
    m_watcher = nullptr;
    emit loadingChanged();
}

void ThumbnailImage::setImage(const QImage &image)
{
    const bool wasLoaded = isLoaded();
    if (image.isNull() && !wasLoaded)
        return;
    m_image = image;
    m_imageChanged = true;
    update();
    // Swapping one picture for another leaves loaded true, so nothing is announced.
    if (wasLoaded != isLoaded())
        emit loadedChanged();
}

void ThumbnailImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *ThumbnailImage::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node frees its texture when it is replaced or the node is deleted.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture, even when the picture was uploaded to an earlier node.
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    // Fill the item: the picture's centre part with the item's aspect ratio.
    const QSizeF picture = m_image.size();
    // A 400x300 picture in a 100x100 item gives max(0.25, 0.333) = 0.333, so 300x300 of it is
    // shown, starting at x = 50.
    const qreal scale = std::max(width() / picture.width(), height() / picture.height());
    const QSizeF shown(width() / scale, height() / scale);
    node->setSourceRect(QRectF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2,
                               shown.width(), shown.height()));
    node->setRect(boundingRect());
    return node;
}
