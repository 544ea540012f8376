#pragma once
// A symbol drawn from the icon font, in one colour or filled with a gradient. Painted in C++ so that
// gradient fills work on every scene-graph backend (the software one has no shader effects), once
// per glyph, size and colours: the symbols that look alike in a window share one texture.
#include <QColor>
#include <QQuickItem>
#include <QVariantList>

class QPainter;

class SymbolIcon : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbol)
    // The symbol name, e.g. "sparkles"; unknown names draw the fallback glyph.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // The point size of the text the symbol stands in; the glyph is drawn slightly larger so that it
    // matches the optical size of a symbol set in text of that size.
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Two or more colours: a gradient from the leading to the trailing edge of the glyph, used instead of `color`.
    Q_PROPERTY(QVariantList gradient READ gradient WRITE setGradient NOTIFY gradientChanged)
    Q_PROPERTY(QString glyph READ glyph NOTIFY nameChanged)

public:
    explicit SymbolIcon(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    qreal size() const { return m_size; }
    void setSize(qreal size);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QVariantList gradient() const { return m_gradient; }
    void setGradient(const QVariantList &colors);
    QString glyph() const;

    // Glyph pixel size for a given text point size.
    static qreal glyphPixelSize(qreal pointSize) { return pointSize * 1.15; }

    // Paints the symbol as it is shown, in item coordinates.
    void paint(QPainter *painter) const;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

signals:
    void nameChanged();
    void sizeChanged();
    void colorChanged();
    void gradientChanged();

private:
    void updateImplicitSize();

    QString m_name;
    qreal m_size = 17;
    QColor m_color = Qt::white;
    QVariantList m_gradient;
};
