// Gallery store hot paths on a gallery of 10,000 creations, each beside the raw
// QJsonDocument parse of the same index:
//   Load         construction: read + decode "index.json", the file checks from one folder listing
//   RawParse     read + QJsonDocument::fromJson of the same bytes  } the floor is their sum
//   ReadDir      one bare POSIX readdir pass over the folder         }
//   Decode       gallery::decodeIndex alone (no file checks)
//   Listing      gallery::FolderListing::read alone (the file checks' listing)
//   StatEach     a stat per creation instead (what the file checks cost before)
//   ListFolder   QDir::entryList of the folder (slower: Qt stats every entry)
//   Add/png      add() of a 2048x2048 PNG result: picture written as-is, index rewritten
//   Add/jpeg     add() of the same picture as JPEG: decoded and re-encoded as PNG first
#include "gallery/FolderListing.h"
#include "gallery/GalleryIndex.h"
#include "gallery/GalleryStore.h"
#include "platform/Preferences.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <memory>

namespace {
constexpr int kCreations = 10000;

struct Fixture
{
    QTemporaryDir root;
    QString gallery;
    QByteArray index;
    std::unique_ptr<platform::Preferences> prefs;
    QByteArray png2048, jpeg2048;

    Fixture()
    {
        gallery = root.filePath(QStringLiteral("gallery"));
        QDir().mkpath(gallery);
        prefs = std::make_unique<platform::Preferences>(root.filePath(QStringLiteral("prefs.ini")));
        prefs->setValue(QStringLiteral("importedFlutterGallery"), true);
        QList<Creation> list;
        const QDateTime start = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < kCreations; ++i) {
            Creation c;
            c.id = QUuid::createUuid();
            c.title = QStringLiteral("Watercolor portrait %1").arg(i);
            c.date = start.addSecs(-60 * i);
            c.isFavorite = i % 7 == 0;
            if (i % 10 == 0)
                c.fileName = QString::number(c.date.toMSecsSinceEpoch()) + QStringLiteral(".png");
            list.append(c);
            QFile file(gallery + QLatin1Char('/') + c.fileName.value_or(c.idText() + QStringLiteral(".png")));
            file.open(QIODevice::WriteOnly);
            file.write("png");
        }
        index = gallery::encodeIndex(list);
        QFile file(gallery + QStringLiteral("/index.json"));
        file.open(QIODevice::WriteOnly);
        file.write(index);

        QImage picture(QStringLiteral(LUMORA_FIXTURES_DIR "/chelsea.png"));
        if (picture.isNull()) {
            picture = QImage(256, 256, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
        }
        picture = picture.convertToFormat(QImage::Format_RGB32)
                      .scaled(2048, 2048, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        png2048 = encode(picture, "PNG", -1);
        jpeg2048 = encode(picture, "JPEG", 90);
    }

    static QByteArray encode(const QImage &image, const char *format, int quality)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format, quality);
        return bytes;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void Load(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        GalleryStore store(f.gallery, *f.prefs, {});
        if (store.creations().size() != kCreations)
            state.SkipWithError("creations were dropped");
        benchmark::DoNotOptimize(store.creations().data());
    }
    state.counters["index_bytes"] = double(f.index.size());
}

void RawParse(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QFile file(f.gallery + QStringLiteral("/index.json"));
        file.open(QIODevice::ReadOnly);
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        benchmark::DoNotOptimize(doc.array().size());
    }
}

// The parts of Load on their own.
void Decode(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(gallery::decodeIndex(f.index)->size());
}

void ReadDir(benchmark::State &state)
{
    Fixture &f = fixture();
    const QByteArray path = QFile::encodeName(f.gallery);
    for (auto _ : state) {
        DIR *dir = ::opendir(path.constData());
        int entries = 0;
        while (const dirent *entry = ::readdir(dir))
            entries += entry->d_type == DT_REG;
        ::closedir(dir);
        benchmark::DoNotOptimize(entries);
    }
}

void Listing(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(gallery::FolderListing::read(f.gallery).has_value());
}

void ListFolder(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(QDir(f.gallery).entryList(QDir::Files | QDir::Hidden, QDir::NoSort).size());
}

void StatEach(benchmark::State &state)
{
    Fixture &f = fixture();
    const auto list = gallery::decodeIndex(f.index).value();
    for (auto _ : state) {
        int found = 0;
        for (const Creation &c : list)
            found += QFileInfo::exists(f.gallery + QLatin1Char('/') + c.fileName.value_or(c.idText() + QStringLiteral(".png")));
        benchmark::DoNotOptimize(found);
    }
}

void Add(benchmark::State &state, bool jpeg)
{
    Fixture &f = fixture();
    GalleryStore store(f.gallery, *f.prefs, {});
    const QByteArray &bytes = jpeg ? f.jpeg2048 : f.png2048;
    for (auto _ : state) {
        const Creation c = store.add(bytes, QStringLiteral("Result"));
        state.PauseTiming();
        store.deleteCreation(c);
        state.ResumeTiming();
    }
    state.counters["input_bytes"] = double(bytes.size());
}
}

BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(RawParse)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadDir)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(Listing)->Unit(benchmark::kMillisecond);
BENCHMARK(ListFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(StatEach)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Add, png, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Add, jpeg, true)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
