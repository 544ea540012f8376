// The full-screen viewer on 2048 × 2048 creations (PNGs carrying a recipe, like the generator's):
//  - opening it: from show() to the first frame with the fitted picture on screen, beside a plain
//    decode of the same file at the size it is shown (the floor; the aim is under 1.5 times it);
//  - swiping to the next creation once its neighbours are decoded: the main thread's work for
//    the step (the aim is under one 60 Hz frame, 16.7 ms), and the time to the next frame.
// Each measured opening shows a picture under a path not seen before (hard links), so Qt Quick's
// picture cache never serves it.
#include "GalleryIndex.h"
#include "GalleryStore.h"
#include "Recipe.h"
#include "SharedObjects.h"
#include "platform/Preferences.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickView>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {
constexpr int kCreations = 120;
constexpr int kDistinct = 3;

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
    QString dir;
    std::unique_ptr<platform::Preferences> prefs;
    std::unique_ptr<GalleryStore> store;

    Gallery()
    {
        dir = root.filePath(QStringLiteral("gallery"));
        QDir().mkpath(dir);
        QStringList distinct;
        for (int i = 0; i < kDistinct; ++i) {
            const QString path = root.filePath(QStringLiteral("picture%1.png").arg(i));
            QByteArray png;
            {
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                resultPicture(i).save(&buffer, "PNG", 50);
            }
            gallery::Recipe recipe;
            recipe.title = QStringLiteral("Creation");
            recipe.mode = QStringLiteral("text");
            recipe.prompt = QStringLiteral("a lighthouse at dusk, oil painting");
            QSaveFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(gallery::withRecipe(png, recipe));
            file.commit();
            distinct << path;
        }
        QList<Creation> creations;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < kCreations; ++i) {
            Creation c;
            c.id = QUuid::createUuid();
            c.title = QStringLiteral("Creation %1").arg(i);
            c.date = now.addSecs(-i * 60);
            const QString path = dir + QLatin1Char('/') + c.idText() + QStringLiteral(".png");
            if (::link(qPrintable(distinct.at(i % kDistinct)), qPrintable(path)) != 0)
                QFile::copy(distinct.at(i % kDistinct), path);
            creations.append(c);
        }
        QSaveFile index(dir + QStringLiteral("/index.json"));
        index.open(QIODevice::WriteOnly);
        index.write(gallery::encodeIndex(creations));
        index.commit();
        prefs = std::make_unique<platform::Preferences>(root.filePath(QStringLiteral("prefs.ini")));
        store = std::make_unique<GalleryStore>(dir, *prefs, QStringList());
        app::setSharedObjects({nullptr, store.get(), nullptr, nullptr});
    }
};

Gallery &gallery()
{
    static Gallery instance;
    return instance;
}

// Waits for the next event instead of spinning: a busy main thread would take a core from the
// picture decoding it waits for and count its own spinning as the viewer's work. A coarse timer
// guarantees a wake-up now and then.
void pump()
{
    static QTimer *tick = [] {
        auto *t = new QTimer;
        t->start(4);
        return t;
    }();
    Q_UNUSED(tick);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// One window with the viewer, as the gallery screen holds it: created once, shown per opening.
struct Stage {
    QQmlEngine engine;
    QQuickView view{&engine, nullptr};
    QQuickItem *root = nullptr;
    QObject *viewer = nullptr;
    bool drawn = false;

    Stage()
    {
        gallery();
        engine.addImportPath(QStringLiteral("qrc:/"));
        view.resize(390, 844);
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [this] { drawn = true; });
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Lumora\nItem {\n width: 390; height: 844\n"
                          " property alias viewer: v\n property alias list: g\n"
                          " GalleryModel { id: g; store: GalleryStore }\n ViewerView { id: v }\n}\n",
                          QUrl(QStringLiteral("qrc:/bench/Viewer.qml")));
        root = qobject_cast<QQuickItem *>(component.create());
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        view.setContent(QUrl(), &component, root);
        view.show();
        viewer = root->property("viewer").value<QObject *>();
        waitFrame();
    }
    void waitFrame()
    {
        drawn = false;
        view.update();
        while (!drawn)
            pump();
    }
    QObject *page() const { return viewer->property("currentPage").value<QObject *>(); }
    bool pageReady(int offset) const
    {
        QVariant page;
        QMetaObject::invokeMethod(viewer, "pageFor", Q_RETURN_ARG(QVariant, page),
                                  Q_ARG(QVariant, viewer->property("index").toInt() + offset));
        auto *item = page.value<QObject *>();
        return item && item->property("ready").toBool();
    }
    void close()
    {
        QMetaObject::invokeMethod(viewer, "close");
        while (viewer->property("visible").toBool())
            pump();
    }
};

Stage &stage()
{
    static Stage *instance = new Stage; // lives until the process ends
    return *instance;
}

int g_next = 0;

void BM_OpenViewer(benchmark::State &state)
{
    Stage &s = stage();
    for (auto _ : state) {
        const int at = (g_next += 3) % (kCreations - 2);
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(s.viewer, "show", Q_ARG(QVariant, QVariant::fromValue(s.root->property("list").value<QObject *>())),
                                  Q_ARG(QVariant, at));
        while (!s.pageReady(0)) {
            if (timer.elapsed() > 30'000) {
                state.SkipWithError("the picture never appeared");
                return;
            }
            pump();
        }
        s.waitFrame();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.PauseTiming();
        // The neighbours decode once the picture shows; let them finish, as they would while the
        // user looks, so that they are not still in the decoder's queue at the next opening.
        QElapsedTimer settle;
        settle.start();
        while ((!s.pageReady(-1) || !s.pageReady(1)) && settle.elapsed() < 30'000)
            pump();
        s.close();
        state.ResumeTiming();
    }
}
// CPU: the whole process (the decoder thread does most of the work), against the floor's one thread.
BENCHMARK(BM_OpenViewer)->UseManualTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->Iterations(12);

// The floor: the same file decoded at the size the viewer shows it (390 × 390 here).
void BM_PlainDecodeAtScreenSize(benchmark::State &state)
{
    const QString path = gallery().store->filePath(gallery().store->creations().at(1));
    for (auto _ : state) {
        QImageReader reader(path);
        reader.setScaledSize(QSize(390, 390));
        benchmark::DoNotOptimize(reader.read());
    }
}
BENCHMARK(BM_PlainDecodeAtScreenSize)->Unit(benchmark::kMillisecond)->Iterations(12);

// A swipe's last step, once the animation has moved the pages: the index moves on. Measured:
// the main thread's synchronous work for it, then the time until that frame is on screen.
void BM_SwipeToNext(benchmark::State &state)
{
    Stage &s = stage();
    QMetaObject::invokeMethod(s.viewer, "show", Q_ARG(QVariant, QVariant::fromValue(s.root->property("list").value<QObject *>())),
                              Q_ARG(QVariant, 1));
    double frameMs = 0;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer wait;
        wait.start();
        while ((!s.pageReady(0) || !s.pageReady(1)) && wait.elapsed() < 30'000)
            pump();
        s.waitFrame();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        s.viewer->setProperty("index", s.viewer->property("index").toInt() + 1);
        const double work = timer.nsecsElapsed() / 1e9;
        s.waitFrame();
        frameMs += timer.nsecsElapsed() / 1e6;
        ++steps;
        state.SetIterationTime(work);
    }
    state.counters["to_frame_ms"] = steps ? frameMs / steps : 0;
    s.close();
}
BENCHMARK(BM_SwipeToNext)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    QGuiApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("LumoraBench"));
    app.setApplicationName(QStringLiteral("Viewer"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
