#pragma once
// Downloads, decodes and keeps remote pictures. One shared instance per process, working on its own
// thread: all of its state is touched there only, one request at a time, while several downloads
// can be in flight. Decoded pictures stay in memory for the life of the loader; the HTTP cache on
// disk keeps the bodies across launches and is trusted whatever the age of an entry.
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

class QThread;
class ImageLoaderWorker;

class ImageLoader {
public:
    static constexpr qint64 diskCacheBytes = 200'000'000;
    static constexpr qint64 memoryCacheBytes = 20'000'000;

    // A loader whose URL cache lives in `cacheDirectory`.
    explicit ImageLoader(const QString &cacheDirectory);
    ~ImageLoader();
    ImageLoader(const ImageLoader &) = delete;
    ImageLoader &operator=(const ImageLoader &) = delete;

    // The process-wide loader (cache under the app's cache location), created on first use and
    // shut down with the application object.
    static ImageLoader &shared();
    static QString defaultCacheDirectory();

    // Never fails: the result is a null QImage when there is no picture. Safe to call from any
    // thread; cancelling the future aborts the download. `fillSize`, in device pixels, is the area
    // the picture will fill (scaled to fill, cropped): a larger picture is decoded down to the
    // smallest size that still covers it. An empty size decodes at full size.
    QFuture<QImage> load(const QUrl &url, QSize fillSize = {});

    // The smallest size with `source`'s aspect that covers `fill`; `source` itself when that is not smaller.
    static QSize coverSize(QSize source, QSize fill);
    // The URL's last path component, as the console lines name a picture.
    static QString lastPathComponent(const QUrl &url);

private:
    QThread *m_thread;
    ImageLoaderWorker *m_worker;
};
