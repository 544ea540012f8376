/*
 * Serves bodies from memory when it can and from disk otherwise: a disk hit is read whole, offered
 * to the memory layer and handed back as a new buffer, so a later read can skip the file. Removal
 * acts on both layers, since a body left in memory would still be served.
 */
#include "LayeredDiskCache.h"

#include <QBuffer>

namespace {
// The caller owns the returned device. It shares the bytes, so it stays readable after the memory
// layer drops them.
QIODevice *bufferOver(const QByteArray &bytes)
{
    auto *buffer = new QBuffer;
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}
}

LayeredDiskCache::LayeredDiskCache(const QString &directory, qint64 diskBytes, qint64 memoryBytes, QObject *parent)
    : QNetworkDiskCache(parent)
    , m_memory(memoryBytes)
{
    setCacheDirectory(directory);
    setMaximumCacheSize(diskBytes);
}

QIODevice *LayeredDiskCache::data(const QUrl &url)
{
    if (const QByteArray *bytes = m_memory.object(url))
        return bufferOver(*bytes);
    QIODevice *device = QNetworkDiskCache::data(url);
    if (!device)
        return nullptr;
    const QByteArray bytes = device->readAll();
    delete device;
    remember(url, bytes);
    return bufferOver(bytes);
}

bool LayeredDiskCache::remove(const QUrl &url)
{
    m_memory.remove(url);
    return QNetworkDiskCache::remove(url);
}

void LayeredDiskCache::clear()
{
    m_memory.clear();
    QNetworkDiskCache::clear();
}

void LayeredDiskCache::remember(const QUrl &url, const QByteArray &body)
{
    // Cost is the body size; QCache drops the oldest entries beyond the limit and refuses larger bodies.
    if (body.size() <= m_memory.maxCost())
        m_memory.insert(url, new QByteArray(body), qMax<qsizetype>(1, body.size()));
}
