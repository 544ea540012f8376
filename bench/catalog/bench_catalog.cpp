// Decoding a 2,000-template resource catalog (snake-case keys, i18n, options) and computing the home
// sections, each beside the raw QJsonDocument parse of the same bytes.
#include "CatalogStore.h"
#include "Interests.h"
#include "ResourceCatalog.h"
#include "platform/Preferences.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Templates take these in rotation, so template 13 gets index 13 % 10 = 3, "Fun", and a catalog of
// 2,000 puts 200 in each. "Fun" and "Portraits" also appear in the interests that main stores, so
// renaming them here means changing them there.
const QStringList kCategories{"Toys & Figures", "Art Styles", "Portraits", "Fun", "Couples & Family",
                              "Photo Tools", "Trending", "Seasonal", "Pets", "Travel"};

// Everything is derived from the index, with no randomness, so each run measures the same input.
// The periods 7, 11 and 13 share no factor with each other or with the ten categories, which
// spreads the flags over all categories instead of tying them to a few.
QByteArray generatedCatalog(int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("template-%1").arg(i);
        QJsonObject t{
            {"id", id},
            {"title", QStringLiteral("Template %1").arg(i)},
            {"subtitle", QStringLiteral("A generated template for measuring")},
            {"category", kCategories[i % kCategories.size()]},
            {"prompt", QStringLiteral("Restyle the photo, variant %1. {text}").arg(i)},
            {"inputs", QJsonArray{"Photo 1", "Photo 2"}},
            {"options", QJsonArray{"Soft", "Bold", "Vivid"}},
            {"text_placeholder", "Describe it"},
            {"icon", "wand.and.stars"},
            {"colors", QJsonArray{"#FF6B6B", "#FFD93D"}},
            {"is_trending", i % 7 == 0},
            {"is_new", i % 11 == 0},
            {"new_until", 4102444800.0},
            {"i18n", QJsonObject{{"de", QJsonObject{{"title", QStringLiteral("Vorlage %1").arg(i)},
                                                     {"inputs", QJsonArray{"Foto 1", "Foto 2"}},
                                                     {"options", QJsonObject{{"Soft", "Sanft"}, {"Bold", "Kräftig"}}}}}}},
        };
        // With 2,000 templates this gives 154 a country list; the rest lack the key altogether, so
        // the decoder meets both forms.
        if (i % 13 == 0)
            t.insert("countries", QJsonArray{"DE", "AT", "US"});
        array.append(t);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

const QByteArray &catalogBytes()
{
    // Built once, on the first call. The benchmarks fetch it before their timed loops, which keeps
    // generation out of the figures.
    static const QByteArray bytes = generatedCatalog(2000);
    return bytes;
}

void BM_RawJsonParse(benchmark::State &state)
{
    const QByteArray &bytes = catalogBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_RawJsonParse)->Unit(benchmark::kMillisecond);

void BM_DecodeResourceCatalog(benchmark::State &state)
{
    const QByteArray &bytes = catalogBytes();
    // Declared outside the loop so the last iteration's count can be checked once timing has
    // ended.
    qsizetype decoded = 0;
    for (auto _ : state) {
        const QList<Template> templates = catalog::decodeResourceCatalog(bytes);
        decoded = templates.size();
        benchmark::DoNotOptimize(templates);
    }
    // A decoder that dropped templates would look faster, so a wrong count turns the result into
    // an error.
    if (decoded != 2000)
        state.SkipWithError("the generated catalog did not decode");
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_DecodeResourceCatalog)->Unit(benchmark::kMillisecond);

void BM_Sections(benchmark::State &state)
{
    // Decoding and building the store happen once, before timing; the loop measures sections()
    // alone.
    CatalogStore store(catalog::decodeResourceCatalog(catalogBytes()), nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.sections());
    state.counters["templates"] = double(store.templates().size());
}
BENCHMARK(BM_Sections)->Unit(benchmark::kMicrosecond);

// Each iteration also builds and destroys its store, so this covers the whole way from bytes to
// sections.
void BM_DecodeAndSections(benchmark::State &state)
{
    const QByteArray &bytes = catalogBytes();
    for (auto _ : state) {
        CatalogStore store(catalog::decodeResourceCatalog(bytes), nullptr);
        benchmark::DoNotOptimize(store.sections());
    }
}
BENCHMARK(BM_DecodeAndSections)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // Sections read the interests preference on every evaluation; keep it in a private file.
    platform::Preferences::setStandardFile(home.filePath("preferences.ini"));
    // Written after the file is switched, so it lands in the temporary folder, and before any
    // benchmark runs, so sections() has two interests to work with.
    platform::Preferences::standard().setValue(catalog::kInterestsKey, QStringLiteral("Fun|Portraits"));
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows; a mistyped one is still here and ends the
    // run before measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
