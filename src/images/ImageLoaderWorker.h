#pragma once
// The part of ImageLoader that lives on the loader's thread.
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPromise>
#include <QSize>
#include <QUrl>
#include <memory>

class LayeredDiskCache;
class QNetworkAccessManager;
class QNetworkReply;

class ImageLoaderWorker : public QObject {
    Q_OBJECT
public:
    explicit ImageLoaderWorker(const QString &cacheDirectory);
    ~ImageLoaderWorker() override;

    using Promise = std::shared_ptr<QPromise<QImage>>;
    // Runs on the loader's thread.
    void start(const QUrl &url, QSize fillSize, Promise promise);
    // Aborts every download and drops the network objects; runs on the loader's thread before it stops.
    void shutDown();

private:
    struct Decoded {
        QImage image;
        QSize original; // size before any decode-time scaling
    };
    struct Job;

    QNetworkAccessManager *network();
    void fetch(const std::shared_ptr<Job> &job, bool cacheOnly);
    void finished(const std::shared_ptr<Job> &job, QNetworkReply *reply, bool cacheOnly);
    static bool covers(const Decoded &decoded, QSize fillSize);
    void unexpectedResponse(const QUrl &url);

    QString m_cacheDirectory;
    QNetworkAccessManager *m_network = nullptr;
    LayeredDiskCache *m_cache = nullptr;
    // Keyed by the whole URL. No count or size limit: a picture is decoded once per process.
    QHash<QString, Decoded> m_memory;
};
