/*
 * Hands picture requests to a worker on a thread of its own and returns a future at once. The
 * caller's thread only queues work; the worker receives the promise and the size to fill. The
 * shared instance is built on first use and torn down with the application object.
 */
#include "ImageLoader.h"

#include "ImageLoaderWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

namespace {
ImageLoader *g_shared = nullptr;

void shutDownShared()
{
    delete g_shared;
    // Cleared so that a later shared() call builds a new loader instead of using a deleted one.
    g_shared = nullptr;
}
}

ImageLoader::ImageLoader(const QString &cacheDirectory)
    : m_thread(new QThread)
    , m_worker(new ImageLoaderWorker(cacheDirectory))
{
    m_thread->setObjectName(QStringLiteral("ImageLoader"));
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

// Blocks until the worker is gone, so it must not run on the loader's own thread, where it would
// wait for itself.
ImageLoader::~ImageLoader()
{
    // Network objects must die on the thread that made them; outstanding futures finish empty.
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->shutDown(); delete w; },
                              Qt::BlockingQueuedConnection);
    m_thread->quit();
    // A QThread must have finished before it is deleted.
    m_thread->wait();
    delete m_thread;
}

ImageLoader &ImageLoader::shared()
{
    if (!g_shared) {
        g_shared = new ImageLoader(defaultCacheDirectory());
        qAddPostRoutine(shutDownShared);
    }
    return *g_shared;
}

QString ImageLoader::defaultCacheDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("images"));
}

QFuture<QImage> ImageLoader::load(const QUrl &url, QSize fillSize)
{
    // QPromise can't be copied, so a shared pointer lets the queued lambda carry it.
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(m_worker, [w = m_worker, url, fillSize, promise] { w->start(url, fillSize, promise); },
                              Qt::QueuedConnection);
    return future;
}

QSize ImageLoader::coverSize(QSize source, QSize fill)
{
    // An empty size on either side means no scaling, and also rules out a division by zero.
    if (source.isEmpty() || fill.isEmpty())
        return source;
    // The larger ratio covers both sides: 4000x3000 filling 300x300 gives max(0.075, 0.1) = 0.1,
    // so 400x300.
    const qreal scale = qMax(qreal(fill.width()) / source.width(), qreal(fill.height()) / source.height());
    if (scale >= 1)
        return source;
    // Round up so the decoded picture never falls short of the area it fills.
    return QSize(qMin(source.width(), qCeil(source.width() * scale)), qMin(source.height(), qCeil(source.height() * scale)));
}

QString ImageLoader::lastPathComponent(const QUrl &url)
{
    QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return path;
    // Trailing slashes are dropped first, so "/a/b/" gives "b"; a lone "/" is left and returned as
    // it is.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == QLatin1String("/"))
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}
