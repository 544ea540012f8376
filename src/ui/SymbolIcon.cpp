/*
 * Keeps an icon's name, size and colours and turns them into a texture in the window's scene
 * graph. The setters store a changed value, ask for a repaint and then notify; a new size also
 * updates the implicit size first. On the next frame updatePaintNode() looks up the glyph, builds
 * a key from all that affects its look, and asks the shared texture store for that key, passing a
 * callback that runs paint() into an image. The node holds the texture handle for as long as it
 * shows the texture.
 */
#include "SymbolIcon.h"

#include "Fonts.h"
#include "GradientColors.h"
#include "SymbolMap.h"

#include <QGlyphRun>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtMath>

#include "PictureNodes.h"

SymbolIcon::SymbolIcon(QQuickItem *parent)
    : QQuickItem(parent)
{
    ui::installFonts();
    // Without this flag the scene graph would not call updatePaintNode() and the icon would stay
    // blank.
    setFlag(ItemHasContents);
    // Gives an icon that keeps the default size its implicit size, since setSize() may not run at
    // all.
    updateImplicitSize();
}

void SymbolIcon::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    update();
    emit nameChanged();
}

void SymbolIcon::setSize(qreal size)
{
    if (qFuzzyCompare(m_size, size))
        return;
    m_size = size;
    updateImplicitSize();
    update();
    emit sizeChanged();
}

void SymbolIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void SymbolIcon::setGradient(const QVariantList &colors)
{
    if (m_gradient == colors)
        return;
    m_gradient = colors;
    update();
    emit gradientChanged();
}

QString SymbolIcon::glyph() const
{
    return SymbolMap::instance().glyph(m_name);
}

void SymbolIcon::updateImplicitSize()
{
    // The default size 17 gives a square of 17 * 1.15 = 19.55 units.
    const qreal side = glyphPixelSize(m_size);
    setImplicitSize(side, side);
}

void SymbolIcon::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Moving the item leaves the picture as it is, because it is painted in item coordinates; a
    // resize changes the texture's dimensions.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

namespace {
// Holds the shared texture its image node shows.
class SymbolNode : public QSGNode {
public:
    ~SymbolNode() override
    {
        // The image node is not owned by its parent, so it is detached and deleted here. The
        // texture member is released after this body, when nothing shows it any more.
        removeAllChildNodes();
        delete image;
    }
    QSGImageNode *image = nullptr;
    ui::SharedTexture texture;
};
}

QSGNode *SymbolIcon::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<SymbolNode *>(old);
    const QRectF box = boundingRect();
    const QString text = glyph();
    QQuickWindow *win = window();
    // Returning null does not free the old node, so it is deleted here before the item gives up
    // its place in the scene.
    if (box.isEmpty() || text.isEmpty() || !win) {
        delete node;
        return nullptr;
    }
    // The texture is the item's own box at the window's pixel density, as painting the item would
    // give; symbols of the same glyph, size, box and colours share it.
    const qreal dpr = win->effectiveDevicePixelRatio();
    // Rounded up so that the glyph's edge is not cut: a box 19.55 wide at ratio 2 needs 39.1
    // pixels and gets 40.
    const QSize pixels(qCeil(box.width() * dpr), qCeil(box.height() * dpr));
    QString key = QStringLiteral("symbol:%1:%2:%3x%4:%5:%6")
                      .arg(text)
                      .arg(m_size)
                      .arg(box.width())
                      .arg(box.height())
                      .arg(dpr)
                      .arg(QString::number(m_color.rgba64(), 16));
    for (const QColor &c : ui::colorsFrom(m_gradient))
        key += QLatin1Char(':') + QString::number(c.rgba64(), 16);
    ui::SharedTexture texture = ui::sharedTexture(win, key, [&] {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        // Lets paint() work in item coordinates while the image holds device pixels.
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter);
        return image;
    });
    if (!texture) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new SymbolNode;
        node->image = win->createImageNode();
        // The handle in SymbolNode keeps the texture alive and other icons may be showing it, so
        // the image node must not delete it.
        node->image->setOwnsTexture(false);
        node->image->setFiltering(QSGTexture::Linear);
        node->image->setFlag(QSGNode::OwnedByParent, false);
        node->appendChildNode(node->image);
    }
    node->image->setTexture(texture.get());
    // The rectangle follows the rounded pixel size, 40 / 2 = 20 units rather than 19.55, so
    // texture pixels map one to one onto the screen.
    node->image->setRect(QRectF(box.topLeft(), QSizeF(pixels) / dpr));
    node->image->setSourceRect(QRectF(QPointF(), QSizeF(pixels)));
    node->texture = texture; // the old one goes once the node shows the new one
    return node;
}

void SymbolIcon::paint(QPainter *painter) const
{
    // The font takes whole pixels, at least one: 19.55 becomes 20, and a size of 0 becomes 1.
    const QRawFont font = ui::iconFont(qMax(1, qRound(glyphPixelSize(m_size))));
    const QList<quint32> glyphs = font.glyphIndexesForString(glyph());
    if (glyphs.isEmpty())
        return;
    QList<QPointF> positions;
    qreal width = 0;
    for (const QPointF &advance : font.advancesForGlyphIndexes(glyphs)) {
        positions.append(QPointF(width, 0));
        width += advance.x();
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QRectF box = boundingRect();
    const QList<QColor> stops = ui::colorsFrom(m_gradient);
    if (stops.size() >= 2) {
        // The gradient spans the glyph's own box, as a fill applied to the symbol would.
        const qreal side = glyphPixelSize(m_size);
        const QRectF glyphBox(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        QLinearGradient gradient(glyphBox.left(), 0, glyphBox.right(), 0);
        // Spreads the colours evenly: three of them land at 0, 0.5 and 1. The check for two or
        // more keeps the divisor above zero.
        for (int i = 0; i < stops.size(); ++i)
            gradient.setColorAt(qreal(i) / (stops.size() - 1), stops[i]);
        // Glyph runs are drawn with the pen, so the gradient goes in as the pen's brush.
        painter->setPen(QPen(QBrush(gradient), 0));
    } else {
        painter->setPen(m_color);
    }
    // Centred as a line of text is: its advance across, its ascent and descent down.
    const QPointF baseline(box.center().x() - width / 2,
                           box.center().y() - (font.ascent() + font.descent()) / 2 + font.ascent());
    painter->drawGlyphRun(baseline, run);
}
