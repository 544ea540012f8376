// ImageLoader::load when the picture is already decoded in memory: the cost a cover pays each
// time it reappears in a list. Beside it, the same hop to another thread and back with no cache
// lookup, and a decode of the same picture, so the figures read as ratios on a busy machine.
#include "ImageLoader.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPromise>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <httplib.h>

namespace {
QByteArray coverJpeg()
{
    QImage image(1024, 1365, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1024, 1365);
    g.setColorAt(0, QColor("#8B6BF9"));
    g.setColorAt(1, QColor("#E85DC7"));
    p.fillRect(image.rect(), g);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

QImage wait(const QFuture<QImage> &future)
{
    // The caller is the main thread of a GUI app: wait the way a QML item would, through the event loop.
    QFutureWatcher<QImage> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    return future.resultCount() ? future.result() : QImage();
}

struct Fixture {
    Fixture()
    {
        const std::string body = coverJpeg().toStdString();
        server.Get("/cover.jpg", [body](const httplib::Request &, httplib::Response &res) {
            res.set_content(body, "image/jpeg");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        url = QUrl(QStringLiteral("http://127.0.0.1:%1/cover.jpg").arg(port));
        loader = std::make_unique<ImageLoader>(cache.path());
        wait(loader->load(url, QSize(340, 440))); // warm: decoded and in memory
    }
    ~Fixture()
    {
        loader.reset();
        server.stop();
        thread.join();
    }
    QTemporaryDir cache;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    QUrl url;
    std::unique_ptr<ImageLoader> loader;
};

Fixture *g_fixture = nullptr;

void BM_MemoryHit(benchmark::State &state)
{
    for (auto _ : state) {
        QImage image = wait(g_fixture->loader->load(g_fixture->url, QSize(340, 440)));
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_MemoryHit)->UseRealTime();

// Reference: a round trip to a worker thread that does nothing.
void BM_ThreadHopOnly(benchmark::State &state)
{
    QThread worker;
    QObject target;
    target.moveToThread(&worker);
    worker.start();
    const QImage image(1, 1, QImage::Format_RGB32);
    for (auto _ : state) {
        auto promise = std::make_shared<QPromise<QImage>>();
        QFuture<QImage> future = promise->future();
        promise->start();
        QMetaObject::invokeMethod(&target, [promise, image] {
            promise->addResult(image);
            promise->finish();
        }, Qt::QueuedConnection);
        benchmark::DoNotOptimize(wait(future));
    }
    worker.quit();
    worker.wait();
}
BENCHMARK(BM_ThreadHopOnly)->UseRealTime();

// Reference: what a miss would cost on top of the download, decoding the cover for a card.
void BM_DecodeForCard(benchmark::State &state)
{
    const QByteArray body = coverJpeg();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(body);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setScaledSize(QSize(340, 453));
        benchmark::DoNotOptimize(reader.read());
    }
}
BENCHMARK(BM_DecodeForCard)->UseRealTime();
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Fixture fixture;
    g_fixture = &fixture;
    benchmark::RunSpecifiedBenchmarks();
    g_fixture = nullptr;
    benchmark::Shutdown();
    return 0;
}
