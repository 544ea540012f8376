/*
 * Runs each load on the thread pool and reports it back through signals on the loader's own
 * thread. Files are decoded at reduced size where the reader knows the dimensions beforehand,
 * while camera and clipboard pictures, already decoded, are only scaled. Both kinds go through
 * start(), which keeps the pending count and the order of signals. Loads are independent, so
 * several may run at once and finish in another order than they began.
 */
#include "PhotoSlotLoader.h"

#include "UploadEncoding.h"

#include <QClipboard>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMimeData>
#include <QImageReader>
#include <QPointer>
#include <QtConcurrent>

namespace {
QImage decodeWith(QImageReader &reader, int maxSide)
{
    // Makes read() apply the EXIF orientation; size() and setScaledSize() still speak of the
    // stored, unrotated picture. For a photo stored as 8000 x 6000 but shown upright as 6000 x
    // 8000, a target of 1152 x 1536 is therefore passed on as 1536 x 1152.
    reader.setAutoTransform(true);
    if (reader.size().isValid()) {
        const QSize upright = uprightSize(reader);
        const QSize target = uploadSize(upright, maxSide);
        // The reader wants the size before its rotation is applied.
        if (target != upright)
            reader.setScaledSize(upright == reader.size() ? target : target.transposed());
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Still needed when the size was unknown before reading and the picture came out at full size.
    return PhotoSlotLoader::fitWithin(image, maxSide);
}
} // namespace

PhotoSlotLoader::PhotoSlotLoader(QObject *parent)
    : QObject(parent)
{
}

QStringList PhotoSlotLoader::nameFilters() const
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return {tr("Images (%1)").arg(patterns.join(QLatin1Char(' ')))};
}

QImage PhotoSlotLoader::decode(const QString &filePath, int maxSide)
{
    QImageReader reader(filePath);
    return decodeWith(reader, maxSide);
}

QImage PhotoSlotLoader::decode(QIODevice *device, int maxSide)
{
    QImageReader reader(device);
    return decodeWith(reader, maxSide);
}

QImage PhotoSlotLoader::fitWithin(const QImage &image, int maxSide)
{
    if (image.isNull())
        return image;
    const QSize target = uploadSize(image.size(), maxSide);
    // The target already carries the proportions, so scaling must hit it exactly.
    QImage out = target == image.size() ? image : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A ratio carried over from a screen capture would make the picture's logical size differ from
    // its pixels.
    out.setDevicePixelRatio(1.0);
    return out;
}

template<typename Work>
void PhotoSlotLoader::start(Work work)
{
    ++m_pending;
    emit pendingChanged();
    // As a child of the loader the watcher goes with it, so a load that outlives the loader
    // reports nothing. The connection is made before setFuture(), so even an immediate result is
    // not missed.
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        if (image.isNull())
            emit failed();
        else
            emit loaded(QVariant::fromValue(image));
        // Lowered only after the result is out: a handler of `loaded` or `failed` still sees this
        // load counted, one of `finished` no longer does.
        --m_pending;
        emit pendingChanged();
        emit finished();
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

void PhotoSlotLoader::loadFile(const QUrl &url)
{
    // The reader takes paths, not URLs: "qrc:/a/b.png" becomes ":/a/b.png".
    const QString path = url.isLocalFile()             ? url.toLocalFile()
        : url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path()
                                                : url.toString();
    start([path] { return decode(path); });
}

void PhotoSlotLoader::loadImage(const QVariant &image)
{
    const QImage frame = image.value<QImage>();
    // Answered at once, without touching the pending count.
    if (frame.isNull()) {
        // A capture that brought no picture empties the slot.
        emit loaded(QVariant());
        emit finished();
        return;
    }
    start([frame] { return fitWithin(frame); });
}

bool PhotoSlotLoader::loadClipboard()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return false;
    // A picture wins over URLs; if it turns out null, the URLs are still tried, and of those just
    // the first.
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull()) {
            start([image] { return fitWithin(image); });
            return true;
        }
    }
    if (data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile()) {
        loadFile(data->urls().constFirst());
        return true;
    }
    return false;
}
