#pragma once
// Shows one remote picture through the shared ImageLoader: transparent until loaded, then scaled
// to fill its area (centred, cropped), clipped to `radius`. The previous picture stays while a new
// URL loads; a load is cancelled when the item leaves the scene or is destroyed. Drawn as one texture
// per picture, shared by the items of a window that show the same decoded picture.
#include <QFutureWatcher>
#include <QImage>
#include <QQuickItem>
#include <QUrl>

class QPainter;

class RemoteImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    // Corner radius of the clip, drawn here because mask effects do not work on every backend.
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY imageChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)

public:
    explicit RemoteImage(QQuickItem *parent = nullptr);
    ~RemoteImage() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool isLoaded() const { return !m_image.isNull(); }
    bool isLoading() const { return m_watcher != nullptr; }
    QSize imageSize() const { return m_image.size(); }
    QImage image() const { return m_image; }

    // Loads in flight across all items; the screenshot tour waits for this to reach zero.
    static int loadsInFlight();

    // Paints the item as it is shown, in item coordinates.
    void paint(QPainter *painter) const;

signals:
    void urlChanged();
    void radiusChanged();
    void imageChanged();
    void loadingChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    void scheduleLoad();
    void startLoad();
    void cancelLoad(bool notify = true);
    QSize fillSize() const;

    QUrl m_url;
    qreal m_radius = 0;
    QImage m_image;
    QFutureWatcher<QImage> *m_watcher = nullptr;
    QUrl m_loadedUrl;     // the URL whose load last completed
    QSize m_requestedFill; // the fill size of the last load
    bool m_loadScheduled = false;
};
