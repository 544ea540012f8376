#pragma once
// One of the app's own pictures (resources/images/<name>.jpg|png), scaled to fill the item
// (centred, cropped) and clipped to rounded corners, drawn in C++ so that the rounding works on
// every scene-graph backend. Optionally a second layer of pictures (stacked top to bottom, each
// filling an equal share) covers the item from its leading edge up to `overlayFraction` of its
// width: the before/after comparison. Each picture is one texture at its shown size, shared by the
// items of a window that show it at that size.
#include <QImage>
#include <QQuickItem>
#include <QStringList>

class QPainter;

class AssetPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QStringList overlayNames READ overlayNames WRITE setOverlayNames NOTIFY overlayNamesChanged)
    Q_PROPERTY(qreal overlayFraction READ overlayFraction WRITE setOverlayFraction NOTIFY overlayFractionChanged)
    // The overlay covers from the right edge instead (a right-to-left layout's leading edge).
    Q_PROPERTY(bool overlayFromRight READ overlayFromRight WRITE setOverlayFromRight NOTIFY overlayFromRightChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    // False when the picture named `name` is not among the app's resources.
    Q_PROPERTY(bool found READ found NOTIFY nameChanged)

public:
    explicit AssetPicture(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QStringList overlayNames() const { return m_overlayNames; }
    void setOverlayNames(const QStringList &names);
    qreal overlayFraction() const { return m_overlayFraction; }
    void setOverlayFraction(qreal fraction);
    bool overlayFromRight() const { return m_overlayFromRight; }
    void setOverlayFromRight(bool fromRight);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool found() const;

    // The picture for an asset name; null when there is none. Decoded once per process.
    static QImage asset(const QString &name);

    // Paints the item as it is shown, in item coordinates.
    void paint(QPainter *painter);

signals:
    void nameChanged();
    void overlayNamesChanged();
    void overlayFractionChanged();
    void overlayFromRightChanged();
    void radiusChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    // The asset scaled to fill `size` device pixels, kept until the size changes.
    QImage filled(const QString &name, QSize size);
    // The part of `bounds` the overlay covers; empty when it covers nothing.
    QRectF overlayRect(const QRectF &bounds) const;

    QString m_name;
    QStringList m_overlayNames;
    qreal m_overlayFraction = 0;
    bool m_overlayFromRight = false;
    qreal m_radius = 0;
    QHash<QString, QImage> m_filled;
};
