/*
 * Builds rounded pictures from plain image nodes. PictureNode::update() cuts the straight parts of
 * the box into cells that show shared textures, paints the four corners into one small atlas, and
 * lets sync() match the child nodes to the resulting pieces. sharedTexture() serves textures from
 * a table guarded by g_lock that holds weak pointers, so a texture lives only as long as someone
 * holds it. Old textures must outlast the sync() call that takes them off the nodes.
 */
#include "PictureNodes.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QtMath>

#include <utility>

namespace ui {

namespace {
// The window is part of the key because a texture belongs to the scene graph of the window that
// created it.
struct CacheKey {
    QQuickWindow *window;
    QString key;
    bool operator==(const CacheKey &other) const { return window == other.window && key == other.key; }
};
size_t qHash(const CacheKey &k, size_t seed = 0)
{
    return qHashMulti(seed, quintptr(k.window), k.key);
}

// Render thread only in practice; the lock covers render loops with one thread per window.
QMutex g_lock;
QHash<CacheKey, std::weak_ptr<QSGTexture>> g_textures;
}

SharedTexture sharedTexture(QQuickWindow *window, const QString &key, const std::function<QImage()> &make)
{
    if (!window)
        return {};
    const CacheKey k{window, key};
    {
        // The lock is dropped before make() runs, so slow painting blocks no other thread. Two
        // threads may then build the same key; both textures work and the later insert takes the
        // entry.
        QMutexLocker lock(&g_lock);
        if (SharedTexture found = g_textures.value(k).lock())
            return found;
    }
    const QImage image = make();
    if (image.isNull())
        return {};
    QSGTexture *texture = window->createTextureFromImage(image);
    if (!texture)
        return {};
    SharedTexture shared(texture, [k](QSGTexture *t) {
        {
            QMutexLocker lock(&g_lock);
            const auto it = g_textures.find(k);
            // The use count is already zero when the deleter runs, so its own entry reads as
            // expired. A live entry here means a newer texture was stored under the same key, and
            // it must stay.
            if (it != g_textures.end() && it->expired())
                g_textures.erase(it);
        }
        delete t;
    });
    QMutexLocker lock(&g_lock);
    g_textures.insert(k, shared);
    return shared;
}

int sharedTextureCount()
{
    QMutexLocker lock(&g_lock);
    int alive = 0;
    for (const auto &t : std::as_const(g_textures))
        alive += t.expired() ? 0 : 1;
    return alive;
}

SharedTexture colorTexture(QQuickWindow *window, const QColor &color)
{
    // The key includes alpha, so the same colour at another opacity gets its own texture.
    return sharedTexture(window, QStringLiteral("color:") + QString::number(color.rgba64(), 16), [color] {
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(color);
        return image;
    });
}

QRectF cropToFill(QSizeF picture, QSizeF box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // The larger scale leaves no gap. A 400x300 picture in a 100x100 box gives max(0.25, 0.333),
    // so 300x300 pixels are shown, starting at (50, 0).
    const qreal scale = qMax(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    return QRectF(QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown);
}

QRectF fitInside(QSizeF picture, const QRectF &box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // The smaller scale keeps the whole picture visible: 400x300 in a 100x100 box becomes 100x75,
    // centred with 12.5 free above and below.
    const qreal scale = qMin(box.width() / picture.width(), box.height() / picture.height());
    QRectF target(QPointF(), picture * scale);
    target.moveCenter(box.center());
    return target;
}

PictureNode::PictureNode() = default;

PictureNode::~PictureNode()
{
    // The image nodes go before the textures they show.
    removeAllChildNodes();
    qDeleteAll(m_nodes);
}

void PictureNode::update(QQuickWindow *window, const QRectF &box, qreal radius, const QList<PictureLayer> &layers,
                         const std::function<void(QPainter *)> &paintAll)
{
    // Pieces carry bare texture pointers, so m_held must own the textures for as long as the nodes
    // show them.
    QList<SharedTexture> held;
    for (const PictureLayer &layer : layers) {
        if (layer.texture)
            held.append(layer.texture);
    }
    // The old textures go after the nodes have let go of them.
    const QList<SharedTexture> oldHeld = std::exchange(m_held, held);
    const std::unique_ptr<QSGTexture> oldCorners = std::move(m_corners);

    QList<Piece> pieces;
    if (box.isEmpty() || !window) {
        // With no pieces, sync() removes every node and never uses the window, which may be null
        // here.
        sync(window, pieces);
        return;
    }
    // At most half the shorter side: radius 50 in a 100x40 box becomes 20. The middle row then has
    // no height and its cells are skipped below.
    const qreal r = std::clamp(radius, 0.0, qMin(box.width(), box.height()) / 2);

    // Straight parts: the five cells of a three-by-three grid that are not corners. A grid rather
    // than long bands so that neighbouring pieces share their vertices: a vertex in the middle of
    // a neighbour's edge can leave a pixel uncovered when the item is rotated.
    QList<QRectF> bands;
    if (r <= 0) {
        bands.append(box);
    } else {
        // For a 100x40 box at the origin with radius 10, the columns split at 0, 10, 90, 100 and
        // the rows at 0, 10, 30, 40.
        const qreal xs[4] = {box.left(), box.left() + r, box.right() - r, box.right()};
        const qreal ys[4] = {box.top(), box.top() + r, box.bottom() - r, box.bottom()};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (row != 1 && column != 1)
                    continue; // a corner
                bands.append(QRectF(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1])));
            }
        }
    }
    for (const QRectF &band : std::as_const(bands)) {
        if (band.width() <= 0 || band.height() <= 0)
            continue;
        // Layers are added bottom first within each cell, and later nodes draw over earlier ones.
        for (const PictureLayer &layer : layers) {
            if (!layer.texture || layer.fill.isEmpty())
                continue;
            const QRectF part = band.intersected(layer.fill).intersected(layer.clip);
            if (part.width() <= 0 || part.height() <= 0)
                continue;
            // Maps the visible part back to texture pixels. With 300 pixels spread over a fill 100
            // wide, sx is 3, so a part starting 10 in and 80 wide reads 240 pixels from offset 30.
            const qreal sx = layer.source.width() / layer.fill.width();
            const qreal sy = layer.source.height() / layer.fill.height();
            const QRectF source(layer.source.left() + (part.left() - layer.fill.left()) * sx,
                                layer.source.top() + (part.top() - layer.fill.top()) * sy, part.width() * sx,
                                part.height() * sy);
            pieces.append({layer.texture.get(), part, source});
        }
    }

    if (r > 0) {
        // The corners, painted at the window's pixel density with a pixel of the neighbouring
        // picture around each so that smooth sampling at their edges blends with the right colours.
        const qreal dpr = window->effectiveDevicePixelRatio();
        // Rounded up to whole pixels: radius 10 at density 1.25 gives 12.5, so side is 13 and a
        // cell with its gutters is 15. The scale below is then 1.3, not 1.25, so that the corner
        // fills its 13 pixels exactly.
        const int side = qMax(1, qCeil(r * dpr));
        constexpr int gutter = 1;
        const int cell = side + 2 * gutter;
        QImage atlas(2 * cell, 2 * cell, QImage::Format_ARGB32_Premultiplied);
        atlas.fill(Qt::transparent);
        const QPointF corners[4] = {box.topLeft(), QPointF(box.right() - r, box.top()),
                                    QPointF(box.left(), box.bottom() - r), QPointF(box.right() - r, box.bottom() - r)};
        const qreal scale = side / r;
        {
            // Each corner on its own canvas: a paint function may set its own clip.
            QPainter painter(&atlas);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            QImage canvas(cell, cell, QImage::Format_ARGB32_Premultiplied);
            for (int i = 0; i < 4; ++i) {
                canvas.fill(Qt::transparent);
                QPainter cornerPainter(&canvas);
                // Points pass through these steps in reverse: the corner moves to the origin, is
                // scaled, then shifted past the gutter, so its top left lands on pixel (1, 1) of
                // the canvas.
                QTransform t;
                t.translate(gutter, gutter);
                t.scale(scale, scale);
                t.translate(-corners[i].x(), -corners[i].y());
                cornerPainter.setTransform(t);
                paintAll(&cornerPainter);
                cornerPainter.end();
                painter.drawImage(QPoint((i % 2) * cell, (i / 2) * cell), canvas);
            }
        }
        m_corners.reset(window->createTextureFromImage(atlas));
        if (m_corners) {
            for (int i = 0; i < 4; ++i) {
                // The gutter stays outside the source rectangle. With side 13, the bottom right
                // corner reads 13x13 pixels from (16, 16).
                const QRectF source((i % 2) * cell + gutter, (i / 2) * cell + gutter, side, side);
                pieces.append({m_corners.get(), QRectF(corners[i], QSizeF(r, r)), source});
            }
        }
    }
    sync(window, pieces);
}

void PictureNode::sync(QQuickWindow *window, const QList<Piece> &pieces)
{
    // Nodes are reused by position, so surplus ones leave from the end and the child order stays
    // the drawing order.
    while (m_nodes.size() > pieces.size()) {
        QSGImageNode *node = m_nodes.takeLast();
        removeChildNode(node);
        delete node;
    }
    for (int i = 0; i < pieces.size(); ++i) {
        QSGImageNode *node = i < m_nodes.size() ? m_nodes.at(i) : nullptr;
        const bool added = !node;
        if (added) {
            node = window->createImageNode();
            node->setOwnsTexture(false);
            node->setFiltering(QSGTexture::Linear);
            // Ownership stays with m_nodes, so nodes must be deleted by hand after removal, as
            // sync() and the destructor do.
            node->setFlag(QSGNode::OwnedByParent, false);
        }
        node->setTexture(pieces.at(i).texture);
        node->setRect(pieces.at(i).rect);
        node->setSourceRect(pieces.at(i).source);
        if (added) {
            // Added complete: the software renderer looks at a node as soon as it joins the tree.
            appendChildNode(node);
            m_nodes.append(node);
        }
    }
}

}
