#pragma once
// The loader's URL cache: QNetworkDiskCache on disk with a small in-memory layer of recent bodies
// in front of it, so repeated reads of the same entry skip the file system.
#include <QByteArray>
#include <QCache>
#include <QNetworkDiskCache>
#include <QUrl>

class LayeredDiskCache : public QNetworkDiskCache {
    Q_OBJECT
public:
    LayeredDiskCache(const QString &directory, qint64 diskBytes, qint64 memoryBytes, QObject *parent = nullptr);

    QIODevice *data(const QUrl &url) override;
    bool remove(const QUrl &url) override;
    void clear() override;

    // Keeps a body that has just been stored on disk in the memory layer too.
    void remember(const QUrl &url, const QByteArray &body);
    bool inMemory(const QUrl &url) const { return m_memory.contains(url); }

private:
    QCache<QUrl, QByteArray> m_memory;
};
