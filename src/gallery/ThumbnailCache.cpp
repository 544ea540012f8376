/*
 * Serves small versions of pictures from memory, then from JPEG files on disk, and decodes the
 * picture only when both miss. thumbnail() is that path; load() and prefill() run it on the pool,
 * and watch() ties prefilling and forgetting to a store's model. One mutex guards the memory cache
 * and the table of disk keys, and is never held during file work. Two jobs may therefore prepare
 * the same picture at once; both results are equal and the later one replaces the earlier.
 */
#include "ThumbnailCache.h"

#include "CreationListModel.h"
#include "GalleryStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPromise>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

namespace {
constexpr int kJpegQuality = 85;
// About 150 thumbnails of 400 × 400; the grid shows some 30 at a time.
constexpr int kMemoryKilobytes = 96 * 1024;
// Cells are drawn on the surface colour; a transparent result is flattened onto it.
const QColor kSurface(0x1A, 0x1A, 0x22);

// Kilobytes, at least 1 so that tiny images still count. A 400 × 400 image of 4 bytes per pixel
// costs 640000 / 1024 = 625.
int costOf(const QImage &image)
{
    return int(std::max<qsizetype>(1, image.sizeInBytes() / 1024));
}
}

ThumbnailCache::ThumbnailCache(QString directory, QObject *parent)
    : QObject(parent)
    , m_directory(std::move(directory))
{
    m_memory.setMaxCost(kMemoryKilobytes);
    m_pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

ThumbnailCache::~ThumbnailCache()
{
    // The jobs use the members below; they must be gone before those are.
    m_pool.clear();
    // clear() drops only the jobs still waiting, so the running ones are waited for. The pool is
    // declared before the mutex and the caches and so is destroyed after them; its own waiting
    // would come too late.
    m_pool.waitForDone();
}

ThumbnailCache &ThumbnailCache::shared()
{
    // Lives until the process ends, like the stores whose pictures it serves.
    static ThumbnailCache *const instance = new ThumbnailCache(defaultDirectory());
    return *instance;
}

QString ThumbnailCache::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/thumbnails");
}

// The zero bytes keep the parts apart: without them path "/p1" with size 23 and path "/p12" with
// size 3 would both start the hash with "/p123".
QString ThumbnailCache::keyFor(const QFileInfo &picture)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(picture.absoluteFilePath().toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(QByteArray::number(picture.size()));
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(QByteArray::number(picture.lastModified().toMSecsSinceEpoch()));
    return QString::fromLatin1(hash.result().toHex());
}

QString ThumbnailCache::entryPath(const QString &picturePath) const
{
    const QFileInfo info(picturePath);
    if (!info.isFile())
        return {};
    return m_directory + QLatin1Char('/') + keyFor(info) + QStringLiteral(".jpg");
}

QImage ThumbnailCache::cachedInMemory(const QString &picturePath) const
{
    // The lock is needed even for a lookup, because QCache moves the found entry up in its order
    // of use. The image is copied under the lock, as another thread may evict the entry right
    // after.
    QMutexLocker lock(&m_mutex);
    const QImage *image = m_memory.object(picturePath);
    return image ? *image : QImage();
}

QImage ThumbnailCache::decodeThumbnail(const QString &picturePath, int pixelSize)
{
    QImageReader reader(picturePath);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Only shrinks, never enlarges: 2048 × 1024 becomes 400 × 200. The box is square, so the limit
    // also holds after a rotation by the picture's orientation.
    if (full.isValid() && (full.width() > pixelSize || full.height() > pixelSize)) {
        // JPEG decodes straight at the smaller size, PNG without a full-size buffer.
        reader.setScaledSize(full.scaled(pixelSize, pixelSize, Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (!image.isNull())
            return image;
        reader.setFileName(picturePath); // a failed read leaves the reader spent
        reader.setAutoTransform(true);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() > pixelSize || image.height() > pixelSize)
        image = image.scaled(pixelSize, pixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage ThumbnailCache::thumbnail(const QString &picturePath)
{
    // Memory is looked up by path alone, without a look at the file. This relies on a picture
    // staying unchanged under its path; the disk key below would notice a change, this lookup does
    // not.
    if (QImage known = cachedInMemory(picturePath); !known.isNull())
        return known;
    const QFileInfo info(picturePath);
    if (!info.isFile())
        return {};
    const QString key = keyFor(info);
    const QString entry = m_directory + QLatin1Char('/') + key + QStringLiteral(".jpg");

    QImage image(entry);
    if (!image.isNull()) {
        remember(picturePath, key, image);
        return image;
    }

    image = decodeThumbnail(picturePath);
    if (image.isNull())
        return {};
    // JPEG has no transparency. The flattened image is also the one returned, so the first showing
    // looks like later ones from disk.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(kSurface);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        image = flat;
    }
    // A cache that cannot be written only costs the decode next time.
    if (QDir().mkpath(m_directory)) {
        // QSaveFile puts the finished file in place only on commit, so another thread never reads
        // half an entry.
        QSaveFile file(entry);
        if (file.open(QIODevice::WriteOnly) && image.save(&file, "JPEG", kJpegQuality) && file.flush())
            file.commit();
        else
            file.cancelWriting();
    }
    remember(picturePath, key, image);
    return image;
}

// The cache owns the new image and may evict it at any later insert. The key table is not trimmed
// along with it, so forget() can still find the disk file.
void ThumbnailCache::remember(const QString &picturePath, const QString &entryKey, const QImage &image)
{
    QMutexLocker lock(&m_mutex);
    m_memory.insert(picturePath, new QImage(image), costOf(image));
    m_keysByPath.insert(picturePath, entryKey);
}

// The key depends on size and modification time, which cannot be read once the picture is gone, so
// it comes from the table. Without a known key the disk file stays.
void ThumbnailCache::forget(const QString &picturePath)
{
    QString key;
    {
        QMutexLocker lock(&m_mutex);
        m_memory.remove(picturePath);
        key = m_keysByPath.take(picturePath);
    }
    if (!key.isEmpty())
        QFile::remove(m_directory + QLatin1Char('/') + key + QStringLiteral(".jpg"));
}

QFuture<QImage> ThumbnailCache::load(const QString &picturePath, bool onScreen)
{
    // Two bands of priorities, each in request order.
    constexpr int kOnScreenBand = 1 << 30;
    // The pool runs higher numbers first. Request 5 gets priority 5 off screen and 1073741824 + 5
    // on screen; the modulo keeps off-screen requests below the upper band.
    const int order = m_order.fetch_add(1, std::memory_order_relaxed) % kOnScreenBand;
    // QPromise can only be moved, while the pool's job must be copyable, hence the shared pointer.
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    m_pool.start(
        [this, promise, picturePath] {
            if (!promise->isCanceled())
                promise->addResult(thumbnail(picturePath));
            promise->finish();
        },
        onScreen ? kOnScreenBand + order : order);
    return future;
}

void ThumbnailCache::prefill(const QString &picturePath)
{
    // Behind whatever the screen is waiting for.
    m_pool.start([this, picturePath] { thumbnail(picturePath); }, std::numeric_limits<int>::min());
}

void ThumbnailCache::watch(GalleryStore &store)
{
    // Rows are used as indexes into creations(), so the model and that list must have the same
    // order. Removal is handled before the rows go, while they can still be looked up. The store
    // is held by reference and must outlive its model's signals.
    CreationListModel *model = store.model();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this, &store](const QModelIndex &, int first, int last) {
        for (int row = first; row <= last && row < store.creations().size(); ++row) {
            const QString path = store.filePath(store.creations().at(row));
            if (!path.isEmpty())
                prefill(path);
        }
    });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, &store](const QModelIndex &, int first, int last) {
                for (int row = first; row <= last && row < store.creations().size(); ++row) {
                    const QString path = store.filePath(store.creations().at(row));
                    if (!path.isEmpty())
                        forget(path);
                }
            });
}

// Keeps the key table, so disk entries are still found and can still be removed.
void ThumbnailCache::clearMemory()
{
    QMutexLocker lock(&m_mutex);
    m_memory.clear();
}
