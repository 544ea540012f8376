// Decoding and encoding typed document values (a catalog template document), beside a plain JSON parse
// of the same text as the reference.
#include "protocol/TypedValue.h"

#include <QJsonDocument>
#include <benchmark/benchmark.h>

namespace {

const QByteArray kDocument = R"({"name":"projects/lumora-local/databases/(default)/documents/templates/anime","fields":{
 "title":{"stringValue":"Anime"},"subtitle":{"stringValue":"Clean lines, bright cel shading"},
 "category":{"stringValue":"Art Styles"},"prompt":{"stringValue":"Redraw the photo in a {option} anime style with clean line art and cel shading."},
 "kind":{"stringValue":"gemini"},"inputs":{"arrayValue":{"values":[{"stringValue":"Your photo"}]}},
 "options":{"arrayValue":{"values":[{"stringValue":"Shonen"},{"stringValue":"Ghibli-like"},{"stringValue":"Chibi"}]}},
 "coverUrl":{"stringValue":"http://127.0.0.1:8790/media/cover-anime.jpg"},"icon":{"stringValue":"sparkles"},
 "colors":{"arrayValue":{"values":[{"stringValue":"#F093FB"},{"stringValue":"#F5576C"}]}},
 "isTrending":{"booleanValue":true},"isNew":{"booleanValue":false},"order":{"integerValue":"2"},
 "newUntil":{"timestampValue":"2026-12-29T00:00:00.000000Z"},
 "i18n":{"mapValue":{"fields":{"de":{"mapValue":{"fields":{"title":{"stringValue":"Anime"},"subtitle":{"stringValue":"Klare Linien, leuchtende Farben"},
   "options":{"mapValue":{"fields":{"Shonen":{"stringValue":"Shonen"},"Ghibli-like":{"stringValue":"Wie Ghibli"},"Chibi":{"stringValue":"Chibi"}}}}}}}}}}},
 "createTime":"2026-12-15T03:12:23.042474Z","updateTime":"2026-12-15T03:12:23.042474Z"})";

void BM_JsonParseReference(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(kDocument));
}
BENCHMARK(BM_JsonParseReference);

void BM_DocumentDecode(benchmark::State &state)
{
    for (auto _ : state) {
        const auto doc = protocol::documentFromJson(QJsonDocument::fromJson(kDocument).object());
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_DocumentDecode);

void BM_PlainFields(benchmark::State &state)
{
    const auto doc = protocol::documentFromJson(QJsonDocument::fromJson(kDocument).object());
    for (auto _ : state)
        benchmark::DoNotOptimize(protocol::plainFields(doc->fields));
}
BENCHMARK(BM_PlainFields);

void BM_DocumentEncode(benchmark::State &state)
{
    const auto doc = protocol::documentFromJson(QJsonDocument::fromJson(kDocument).object());
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument(protocol::documentToJson(*doc)).toJson(QJsonDocument::Compact));
}
BENCHMARK(BM_DocumentEncode);

} // namespace

BENCHMARK_MAIN();
