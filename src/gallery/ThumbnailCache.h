#pragma once
// Small versions of the gallery's pictures, prepared off the main thread and kept on disk in the
// app's cache folder (never the gallery folder), so that reopening a gallery of thousands of
// creations shows its grid without decoding the full pictures again. An entry is keyed by the
// picture's path, size and modification time: a changed or replaced file gets a new entry.
//
// Decoding a 400-px thumbnail out of a 2048² PNG costs about 150 ms; reading the cached JPEG
// back costs about 1 ms. Recently shown thumbnails are also kept in memory.
#include <QCache>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>

class GalleryStore;
class QFileInfo;

class ThumbnailCache : public QObject {
    Q_OBJECT

public:
    // The longest side of a thumbnail, in pixels: the grid's 400 × 400 points target.
    static constexpr int kPixelSize = 400;

    explicit ThumbnailCache(QString directory, QObject *parent = nullptr);
    ~ThumbnailCache() override;

    // The app's cache, in the standard cache folder + "/thumbnails"; made on first use.
    static ThumbnailCache &shared();
    static QString defaultDirectory();

    QString directory() const { return m_directory; }

    // The cache file for a picture as it is now on disk; empty when the picture does not exist.
    QString entryPath(const QString &picturePath) const;
    static QString keyFor(const QFileInfo &picture);

    // Kept in memory from an earlier load; null when not (main thread, never blocks on disk).
    QImage cachedInMemory(const QString &picturePath) const;
    // The thumbnail, from memory, the disk cache, or decoded and stored; a null image when the
    // picture cannot be read. Runs on a pool thread; cancelling the future before it starts
    // skips the work. Requests for cells on screen go before those for cells just outside it,
    // and among each, later requests before earlier ones still waiting: the cells on screen now
    // matter more than those scrolled past.
    QFuture<QImage> load(const QString &picturePath, bool onScreen = true);
    // Prepares the thumbnail of a newly filed picture in the background.
    void prefill(const QString &picturePath);
    // Prefills every creation the store files from now on, and drops the entry of a creation
    // the store deletes (when it is known from this session).
    void watch(GalleryStore &store);

    // The synchronous core of load(), callable from any thread.
    QImage thumbnail(const QString &picturePath);
    // Decodes a picture at thumbnail size, without the cache. Null when unreadable.
    static QImage decodeThumbnail(const QString &picturePath, int pixelSize = kPixelSize);

    void clearMemory();

private:
    void remember(const QString &picturePath, const QString &entryKey, const QImage &image);
    void forget(const QString &picturePath);

    QString m_directory;
    QThreadPool m_pool;
    mutable QMutex m_mutex;
    // By picture path: a creation's file never changes once filed. Cost in kilobytes.
    QCache<QString, QImage> m_memory;
    QHash<QString, QString> m_keysByPath; // disk entries made or read in this session
    std::atomic<int> m_order{0};
};
