// Opening the gallery tab with 2,000 creations: from building the tab's screen to the first frame
// in which every cell on screen shows its thumbnail. "Cold" starts without a thumbnail cache, as
// right after installing over an old gallery; "warm" has the disk cache of an earlier session
// but nothing in memory, as after a restart. Beside them, for scale on a busy machine: the first
// frame of a bare Qt Quick window, one 400-px thumbnail decoded from a 2048² PNG, and one read
// back from the cache.
//
// The 2,000 pictures are 2048 × 2048 PNGs like the generator's results; the newest 60 (all that
// can be on the first screen and in the grid's cache buffer) are distinct files, the rest are
// hard links to them, which the cache keys apart by path just the same.
#include "GalleryIndex.h"
#include "GalleryStore.h"
#include "SharedObjects.h"
#include "ThumbnailCache.h"
#include "ThumbnailImage.h"
#include "platform/Preferences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {
constexpr int kCreations = 2000;
constexpr int kDistinct = 60;

// A picture with detail everywhere, so PNG decoding costs what a real result costs.
QImage resultPicture(int seed)
{
    QImage image(2048, 2048, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = (x * 7 + y * 13 + seed * 31 + ((x * y) >> 7)) & 0xFF;
            line[x] = qRgb((x / 8 + seed * 20) & 0xFF, (y / 8 + n / 4) & 0xFF, (n + seed * 50) & 0xFF);
        }
    }
    return image;
}

struct Gallery {
    QTemporaryDir root;
    QString galleryDir;
    std::unique_ptr<platform::Preferences> prefs;
    std::unique_ptr<GalleryStore> store;

    Gallery()
    {
        galleryDir = root.filePath(QStringLiteral("gallery"));
        QDir().mkpath(galleryDir);
        QList<Creation> creations;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QStringList distinct;
        for (int i = 0; i < kCreations; ++i) {
            Creation c;
            c.id = QUuid::createUuid();
            c.title = QStringLiteral("Creation %1").arg(i);
            c.date = now.addSecs(-i * 60);
            c.isFavorite = i % 9 == 0;
            const QString path = galleryDir + QLatin1Char('/') + c.idText() + QStringLiteral(".png");
            if (i < kDistinct) {
                resultPicture(i).save(path, "PNG", 50);
                distinct << path;
            } else if (::link(qPrintable(distinct.at(i % kDistinct)), qPrintable(path)) != 0) {
                QFile::copy(distinct.at(i % kDistinct), path);
            }
            creations.append(c);
        }
        QSaveFile index(galleryDir + QStringLiteral("/index.json"));
        index.open(QIODevice::WriteOnly);
        index.write(gallery::encodeIndex(creations));
        index.commit();
        prefs = std::make_unique<platform::Preferences>(root.filePath(QStringLiteral("prefs.ini")));
        store = std::make_unique<GalleryStore>(galleryDir, *prefs, QStringList());
        app::setSharedObjects({nullptr, store.get(), nullptr, nullptr});
    }
};

Gallery &gallery()
{
    static Gallery instance;
    return instance;
}

void pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Builds the view from QML, shows it and returns after the first frame drawn once `done` holds.
// Before the view goes, untimed, waits for `settled`: no work of this view runs into the next.
// One engine for the whole run, as the app has: its types are loaded once.
double openAndWait(const QByteArray &qml, const std::function<bool(QQuickItem *)> &done,
                   const std::function<bool(QQuickItem *)> &settled = {})
{
    static QQmlEngine *const engine = [] {
        auto *e = new QQmlEngine; // lives until the process ends
        e->addImportPath(QStringLiteral("qrc:/"));
        return e;
    }();
    QQuickView view(engine, nullptr);
    view.resize(390, 844);
    bool drawn = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] { drawn = true; });

    QElapsedTimer timer;
    timer.start();
    QQmlComponent component(engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/bench/GalleryOpen.qml")));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root) {
        qWarning("%s", qPrintable(component.errorString()));
        return -1;
    }
    view.setContent(QUrl(), &component, root);
    view.show();
    while (!done(root)) {
        if (timer.elapsed() > 60'000)
            return -1;
        pump();
    }
    drawn = false;
    root->update();
    view.update();
    while (!drawn)
        pump();
    const double seconds = timer.nsecsElapsed() / 1e9;
    QElapsedTimer settling;
    settling.start();
    while (settled && !settled(root) && settling.elapsed() < 60'000)
        pump();
    return seconds;
}

// Grid cells are visual children only: views do not make them QObject children.
void collectThumbnails(QQuickItem *item, QList<ThumbnailImage *> &out)
{
    for (QQuickItem *child : item->childItems()) {
        if (auto *image = qobject_cast<ThumbnailImage *>(child))
            out.append(image);
        collectThumbnails(child, out);
    }
}

QList<ThumbnailImage *> thumbnails(QQuickItem *root)
{
    QList<ThumbnailImage *> out;
    collectThumbnails(root, out);
    return out;
}

bool firstScreenShown(QQuickItem *root)
{
    const QRectF screen(0, 0, root->width(), root->height());
    int onScreen = 0;
    for (ThumbnailImage *image : thumbnails(root)) {
        if (!image->isVisible())
            continue;
        const QRectF r = image->mapRectToItem(root, image->boundingRect());
        if (!r.intersects(screen))
            continue;
        ++onScreen;
        if (!image->isLoaded())
            return false;
    }
    if (qEnvironmentVariableIsSet("BENCH_DEBUG"))
        qInfo("on screen %d of %d", onScreen, int(thumbnails(root).size()));
    return onScreen > 0;
}

// Every thumbnail the view asked for has come.
bool nothingLoading(QQuickItem *root)
{
    const QList<ThumbnailImage *> images = thumbnails(root);
    return std::none_of(images.begin(), images.end(), [](ThumbnailImage *image) { return image->isLoading(); });
}

void openGallery(benchmark::State &state, bool warm)
{
    gallery();
    ThumbnailCache &cache = ThumbnailCache::shared();
    const QByteArray qml = "import QtQuick\nimport Lumora\nGalleryView { width: 390; height: 844 }\n";
    if (warm)
        openAndWait(qml, firstScreenShown, nothingLoading); // leaves the disk cache behind
    int cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cache.clearMemory();
        if (!warm)
            QDir(cache.directory()).removeRecursively();
        state.ResumeTiming();
        const double seconds = openAndWait(qml, [&](QQuickItem *root) {
            if (!firstScreenShown(root))
                return false;
            cells = 0;
            for (ThumbnailImage *image : thumbnails(root))
                cells += image->isLoaded() ? 1 : 0;
            return true;
        }, nothingLoading);
        if (seconds < 0) {
            state.SkipWithError("the first screen of thumbnails never appeared");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["thumbnails"] = cells;
}

void BM_OpenGallery_Cold(benchmark::State &state) { openGallery(state, false); }
void BM_OpenGallery_Warm(benchmark::State &state) { openGallery(state, true); }
BENCHMARK(BM_OpenGallery_Cold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenGallery_Warm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: a bare window's first frame.
void BM_BareWindowFirstFrame(benchmark::State &state)
{
    for (auto _ : state) {
        const double seconds = openAndWait("import QtQuick\nRectangle { width: 390; height: 844; color: \"#0E0E12\" }\n",
                                           [](QQuickItem *) { return true; });
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One cell's work: decoding a 400-px thumbnail out of a 2048² PNG, and reading it back.
void BM_DecodeThumbnailFromPng(benchmark::State &state)
{
    const QString path = gallery().galleryDir + QLatin1Char('/') + gallery().store->creations().first().idText()
        + QStringLiteral(".png");
    for (auto _ : state)
        benchmark::DoNotOptimize(ThumbnailCache::decodeThumbnail(path));
}
BENCHMARK(BM_DecodeThumbnailFromPng)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReadCachedThumbnail(benchmark::State &state)
{
    QTemporaryDir dir;
    ThumbnailCache cache(dir.path());
    const QString path = gallery().galleryDir + QLatin1Char('/') + gallery().store->creations().first().idText()
        + QStringLiteral(".png");
    cache.thumbnail(path);
    const QString entry = cache.entryPath(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(QImage(entry));
}
BENCHMARK(BM_ReadCachedThumbnail)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The cache folder of a throwaway home, never the user's.
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    QGuiApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("LumoraBench"));
    app.setApplicationName(QStringLiteral("GalleryOpen"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
