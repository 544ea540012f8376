#include "ImageLoaderWorker.h"

#include "ImageLoader.h"
#include "LayeredDiskCache.h"

#include "platform/TransportFailure.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

struct ImageLoaderWorker::Job {
    QUrl url;
    QString key;
    QSize fillSize;
    Promise promise;
    QPointer<QNetworkReply> reply;
    QFutureWatcher<QImage> *watcher = nullptr;

    void finish(const QImage &image)
    {
        if (!image.isNull())
            promise->addResult(image);
        promise->finish();
        if (watcher) {
            watcher->disconnect();
            watcher->deleteLater();
            watcher = nullptr;
        }
    }
};

namespace {

// Decodes a body, scaled down to cover `fill` when that is smaller, and converts it to the format
// the renderer draws without another conversion.
std::optional<QImage> decode(const QByteArray &body, QSize fill, QSize *original)
{
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    *original = size;
    if (size.isValid() && !fill.isEmpty()) {
        const QSize target = ImageLoader::coverSize(size, fill);
        if (target != size) {
            // The reader scales before applying the orientation.
            QSize stored = target;
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                stored.transpose();
            reader.setScaledSize(stored);
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    if (!original->isValid())
        *original = image.size();
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
}
}

void ImageLoaderWorker::unexpectedResponse(const QUrl &url)
{
    qInfo().noquote() << QStringLiteral("ImageLoader: unexpected response for ") + ImageLoader::lastPathComponent(url);
    // The cache is trusted whatever its age, so a stored error or non-picture would hide the
    // picture for good; only pictures may stay.
    if (m_cache)
        m_cache->remove(url);
}

ImageLoaderWorker::ImageLoaderWorker(const QString &cacheDirectory)
    : m_cacheDirectory(cacheDirectory)
{
}

ImageLoaderWorker::~ImageLoaderWorker() = default;

QNetworkAccessManager *ImageLoaderWorker::network()
{
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
        m_cache = new LayeredDiskCache(m_cacheDirectory, ImageLoader::diskCacheBytes, ImageLoader::memoryCacheBytes);
        m_network->setCache(m_cache); // takes ownership
    }
    return m_network;
}

void ImageLoaderWorker::shutDown()
{
    if (m_network) {
        const auto replies = m_network->findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : replies)
            reply->abort();
        delete m_network;
        m_network = nullptr;
        m_cache = nullptr;
    }
}

bool ImageLoaderWorker::covers(const Decoded &decoded, QSize fillSize)
{
    if (decoded.image.size() == decoded.original)
        return true;
    const QSize needed = ImageLoader::coverSize(decoded.original, fillSize.isEmpty() ? decoded.original : fillSize);
    return decoded.image.width() >= needed.width() && decoded.image.height() >= needed.height();
}

void ImageLoaderWorker::start(const QUrl &url, QSize fillSize, Promise promise)
{
    if (promise->isCanceled()) {
        promise->finish();
        return;
    }
    const QString key = url.toString(QUrl::FullyEncoded);
    const auto hit = m_memory.constFind(key);
    if (hit != m_memory.constEnd() && covers(*hit, fillSize)) {
        promise->addResult(hit->image);
        promise->finish();
        return;
    }
    auto job = std::make_shared<Job>();
    job->url = url;
    job->key = key;
    job->fillSize = fillSize;
    job->promise = std::move(promise);
    job->watcher = new QFutureWatcher<QImage>(this);
    connect(job->watcher, &QFutureWatcherBase::canceled, this, [job] {
        if (job->reply)
            job->reply->abort();
    });
    job->watcher->setFuture(job->promise->future());
    // Cached data is used whatever its age: ask the cache alone first, the network only on a miss.
    fetch(job, true);
}

void ImageLoaderWorker::fetch(const std::shared_ptr<Job> &job, bool cacheOnly)
{
    QNetworkRequest request(job->url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         cacheOnly ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferNetwork);
    QNetworkReply *reply = network()->get(request);
    job->reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, job, reply, cacheOnly] { finished(job, reply, cacheOnly); });
}

void ImageLoaderWorker::finished(const std::shared_ptr<Job> &job, QNetworkReply *reply, bool cacheOnly)
{
    reply->deleteLater();
    job->reply = nullptr;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();

    if (cacheOnly && !fromCache) {
        // Nothing cached (or the entry was unreadable): go to the network, unless nobody waits any more.
        if (job->promise->isCanceled())
            job->finish({});
        else
            fetch(job, false);
        return;
    }
    if (!status.isValid() && reply->error() == QNetworkReply::NoError) {
        // A response, but not an HTTP one (a file or data URL): only HTTP 200 counts.
        unexpectedResponse(job->url);
        job->finish({});
        return;
    }
    if (!status.isValid() || platform::isTransportFailure(reply->error())) {
        // No (whole) response: the fetch itself failed (refused, timed out, cancelled, cut off after
        // its status line, ...). A cut picture would decode with a grey part; the cache is left alone,
        // as what it holds is not this download's fault.
        qInfo().noquote() << QStringLiteral("ImageLoader: ") + ImageLoader::lastPathComponent(job->url)
                                 + QStringLiteral(" failed: ") + reply->errorString();
        job->finish({});
        return;
    }
    const QByteArray body = reply->readAll();
    if (status.toInt() != 200) {
        unexpectedResponse(job->url);
        job->finish({});
        return;
    }
    QSize original;
    const std::optional<QImage> image = decode(body, job->fillSize, &original);
    if (!image) {
        unexpectedResponse(job->url);
        job->finish({});
        return;
    }
    if (!fromCache && m_cache && m_cache->metaData(job->url).isValid())
        m_cache->remember(job->url, body);
    // Overlapping loads may finish out of order: keep the larger decode.
    const auto existing = m_memory.constFind(job->key);
    if (existing == m_memory.constEnd() || existing->image.width() < image->width())
        m_memory.insert(job->key, Decoded{*image, original});
    job->finish(*image);
}
