#pragma once
// One gallery picture at thumbnail size, loaded through the ThumbnailCache off the main thread
// and drawn scaled to fill the item (centred, cropped). Transparent until loaded; stays so when
// the file cannot be read. A load still waiting is cancelled when the item goes away.
#include <QFutureWatcher>
#include <QImage>
#include <QQuickItem>
#include <QUrl>

class ThumbnailImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // A local file URL (GalleryStore.fileURL of a creation).
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)

public:
    explicit ThumbnailImage(QQuickItem *parent = nullptr);
    ~ThumbnailImage() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    bool isLoaded() const { return !m_image.isNull(); }
    bool isLoading() const { return m_watcher != nullptr; }


signals:
    void sourceChanged();
    void loadedChanged();
    void loadingChanged();

protected:
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void startLoad();
    bool isOnScreen() const;
    void cancelLoad();
    void setImage(const QImage &image);

    QUrl m_source;
    QImage m_image;
    bool m_imageChanged = false;
    QFutureWatcher<QImage> *m_watcher = nullptr;
};
