#pragma once
// Scene-graph building blocks for the UI kit's drawn items: textures shared between the items of one
// window that show the same picture, and rounded pictures made of plain image nodes so that they
// render alike on every scene-graph backend (the software one has no custom geometry or shaders).
// A rounded picture is its shared texture stretched over the item except for the four corner
// squares, which are painted small and smooth with QPainter, as the whole item used to be.
#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSGNode>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QQuickWindow;
class QSGImageNode;
class QSGTexture;

namespace ui {

using SharedTexture = std::shared_ptr<QSGTexture>;

// The texture for `key` in `window`, made from `make()` the first time and kept while any node holds
// it. Scene-graph side only (updatePaintNode or a node's destructor). Null when `make` gives a null image.
SharedTexture sharedTexture(QQuickWindow *window, const QString &key, const std::function<QImage()> &make);
// Textures alive in all windows; for tests of the sharing.
int sharedTextureCount();

// A texture of a flat colour, shared; stretched it fills any area.
SharedTexture colorTexture(QQuickWindow *window, const QColor &color);

// One picture drawn into part of an item: `source` (texture pixels) spread over `fill` (item
// coordinates), shown only inside `clip`.
struct PictureLayer {
    SharedTexture texture;
    QRectF source;
    QRectF fill;
    QRectF clip;
};

// The part of a picture of `size` pixels that fills `box` with the aspect ratio kept, centred
// ("crop to fill"); `fit` gives the whole picture and the area of `box` it covers instead.
QRectF cropToFill(QSizeF picture, QSizeF box);
QRectF fitInside(QSizeF picture, const QRectF &box);

class PictureNode : public QSGNode {
public:
    PictureNode();
    ~PictureNode() override;

    // Lays out `layers` (bottom first) in `box` with corners of `radius` cut round. `paintAll` paints
    // the whole item as QPainter would (item coordinates); it is asked for the corner squares only.
    void update(QQuickWindow *window, const QRectF &box, qreal radius, const QList<PictureLayer> &layers,
                const std::function<void(QPainter *)> &paintAll);

private:
    struct Piece {
        QSGTexture *texture;
        QRectF rect;
        QRectF source;
    };
    void sync(QQuickWindow *window, const QList<Piece> &pieces);

    QList<SharedTexture> m_held;          // keeps the shared textures alive while shown
    std::unique_ptr<QSGTexture> m_corners; // the four painted corners, one small texture
    QList<QSGImageNode *> m_nodes;
};

}
