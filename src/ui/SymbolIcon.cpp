#include "SymbolIcon.h"

#include "Fonts.h"
#include "GradientColors.h"
#include "SymbolMap.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

SymbolIcon::SymbolIcon(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    ui::installFonts();
    setAntialiasing(true);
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
    const qreal side = glyphPixelSize(m_size);
    setImplicitSize(side, side);
}

void SymbolIcon::paint(QPainter *painter)
{
    QFont font(QString::fromLatin1(ui::iconFamily));
    font.setPixelSize(qMax(1, qRound(glyphPixelSize(m_size))));
    font.setHintingPreference(QFont::PreferNoHinting);
    painter->setFont(font);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    const QRectF box = boundingRect();
    const QList<QColor> stops = ui::colorsFrom(m_gradient);
    if (stops.size() >= 2) {
        // The gradient spans the glyph's own box, as a fill applied to the symbol would.
        const qreal side = glyphPixelSize(m_size);
        const QRectF glyphBox(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        QLinearGradient gradient(glyphBox.left(), 0, glyphBox.right(), 0);
        for (int i = 0; i < stops.size(); ++i)
            gradient.setColorAt(qreal(i) / (stops.size() - 1), stops[i]);
        painter->setPen(QPen(QBrush(gradient), 0));
    } else {
        painter->setPen(m_color);
    }
    painter->drawText(box, Qt::AlignCenter, glyph());
}
