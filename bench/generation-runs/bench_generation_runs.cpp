// One generation as a plain call and in the streaming form (stage chunks before the result), against
// the same lumora-server, alternating so that both see the same machine; and Cancel → refund: the
// time from sending cancelGeneration for a run under way to its answer, which comes once the run has
// stopped and the quota unit is back. Aims: streaming within 2 % of plain; cancel under 150 ms.
#include "ServerProcess.h"

#include "protocol/CallableStream.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <httplib.h>

namespace {

// main fills these before the benchmarks run, and the helpers below read them without checking.
// The pointer doesn't own the server, which is a local of main and outlives every benchmark.
ServerProcess *g_server = nullptr;
std::string g_token;
QString g_photo, g_bigPhoto;
// Sent with both the generation and its cancel, so the two requests name the same device.
const QString kDevice = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

QString jpegBase64(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 88);
    return QString::fromLatin1(bytes.toBase64());
}

// With a request id the server keeps each picture for pick-up (20 at most); the comparison of the two
// forms leaves it out, the cancel needs it.
std::string body(const QString &mode, const QString &photo, bool withRequestId)
{
    QJsonObject data{{QStringLiteral("deviceId"), kDevice},
                     {QStringLiteral("mode"), mode},
                     {QStringLiteral("images"), QJsonArray{photo}},
                     {QStringLiteral("prompt"), QStringLiteral("watercolor")}};
    // A fresh id per call, so no two runs share one. The caller gets only the finished text and
    // has to parse the id back out to cancel the run.
    if (withRequestId)
        data.insert(QStringLiteral("requestId"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact).toStdString();
}

httplib::Client client()
{
    httplib::Client c("127.0.0.1", g_server->port());
    // Limits each wait for data, not the whole call: a stream that keeps sending may last longer
    // than 120 s.
    c.set_read_timeout(120, 0);
    return c;
}

const char *kPath = "/lumora-local/europe-west1/generate";

// One call; true when a picture came back. onChunk sees each chunk of the streaming form.
bool generate(bool streaming, const std::string &payload, const std::function<void(const QJsonObject &)> &onChunk = {})
{
    // A new client per call, so both forms pay for their own connection and neither gains from one
    // left open.
    auto c = client();
    httplib::Request req;
    req.method = "POST";
    req.path = kPath;
    req.headers = {{"Authorization", "Bearer " + g_token}, {"Content-Type", "application/json"}};
    if (streaming)
        req.headers.emplace("Accept", "text/event-stream");
    req.body = payload;
    protocol::StreamReader reader;
    std::string plain;
    // With a receiver set, httplib leaves res.body empty, so the plain form gathers its text here.
    // Returning false would abort the call.
    req.content_receiver = [&](const char *data, size_t n, uint64_t, uint64_t) {
        if (!streaming) {
            plain.append(data, n);
            return true;
        }
        // Network pieces needn't end where events do, so one reader serves the whole call. onChunk
        // runs inside the receiver: nothing more is read from this stream until it returns.
        for (const auto &event : reader.feed(QByteArray(data, qsizetype(n))))
            if (const auto *m = std::get_if<protocol::StreamReader::Message>(&event); m && onChunk)
                onChunk(m->chunk.toObject());
        return true;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    // Fails only when the exchange itself breaks down. An HTTP error status still counts as an
    // answer and is decoded below.
    if (!c.send(req, res, error)) {
        std::fprintf(stderr, "generate: no answer (%s)\n", httplib::to_string(error).c_str());
        return false;
    }
    // A stream that ends without a result becomes a default error, so it counts as a failure.
    const auto result = streaming ? reader.final().value_or(protocol::CallableResult(protocol::CallableError{}))
                                  : protocol::decodeResponse(res.status, QByteArray::fromStdString(plain));
    // A cancelled run still returns false but prints nothing, since BM_CancelToRefund brings that
    // about on purpose.
    if (const auto *e = std::get_if<protocol::CallableError>(&result); e && e->code != protocol::StatusCode::Cancelled)
        std::fprintf(stderr, "generate: %s %s\n", qPrintable(protocol::statusName(e->code)), qPrintable(e->message));
    return std::holds_alternative<QJsonValue>(result);
}

void BM_OneGeneration_PlainAgainstStreaming(benchmark::State &state)
{
    double plainMs = 0, streamMs = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        // Alternating order, so neither form always runs on a warmer machine.
        for (int i = 0; i < 2; ++i) {
            // Runs 0, 2, 4 go plain then streaming; runs 1, 3, 5 go streaming then plain. With 20
            // iterations each form goes first ten times.
            const bool streaming = (i + runs) % 2 == 1;
            t.start();
            if (!generate(streaming, body(QStringLiteral("restyle"), g_photo, false))) {
                state.SkipWithError("generate failed");
                return;
            }
            (streaming ? streamMs : plainMs) += t.nsecsElapsed() / 1e6;
        }
        ++runs;
        state.SetIterationTime(streamMs / 1000.0 / double(runs)); // reported time: the streaming call
    }
    state.counters["plain_ms"] = plainMs / double(runs);
    state.counters["stream_ms"] = streamMs / double(runs);
    // Both sums cover the same runs, so the totals compare directly: 4000 ms plain and 4060 ms
    // streaming give 1.5 %.
    state.counters["overhead_pct"] = (streamMs - plainMs) / plainMs * 100.0;
}
BENCHMARK(BM_OneGeneration_PlainAgainstStreaming)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CancelToRefund(benchmark::State &state)
{
    std::vector<double> samples;
    for (auto _ : state) {
        const std::string payload = body(QStringLiteral("upscale"), g_bigPhoto, true);
        const QString requestId = QJsonDocument::fromJson(QByteArray::fromStdString(payload))
                                      .object().value("data").toObject().value("requestId").toString();
        // Doubles as the "not sent yet" mark: once it is 0 or more, later "painting" chunks are
        // ignored and only one cancel goes out.
        double ms = -1;
        bool cancelled = false;
        // The return value is ignored because a cancelled run yields no picture and so returns
        // false.
        generate(true, payload, [&](const QJsonObject &chunk) {
            if (ms >= 0 || chunk.value(QStringLiteral("stage")).toString() != QLatin1String("painting"))
                return;
            const QJsonObject data{{QStringLiteral("deviceId"), kDevice}, {QStringLiteral("requestId"), requestId}};
            // Needs its own client, as the one inside generate is still busy receiving the stream
            // that led here.
            auto c = client();
            QElapsedTimer t;
            t.start();
            const auto res = c.Post("/lumora-local/europe-west1/cancelGeneration",
                                    {{"Authorization", "Bearer " + g_token}},
                                    QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson().toStdString(),
                                    "application/json");
            ms = t.nsecsElapsed() / 1e6;
            // A failed request gives a null res and leaves this false. The text match relies on
            // the answer having no space after the colon.
            cancelled = res && QByteArray::fromStdString(res->body).contains("\"cancelled\":true");
        });
        // Also catches a run that ended without reporting "painting", where no cancel was sent and
        // ms is still -1.
        if (!cancelled) {
            state.SkipWithError("the run was not cancelled");
            return;
        }
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    std::sort(samples.begin(), samples.end());
    // With 15 samples this is index 7, the eighth smallest: seven lie before it and seven after.
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["max_ms"] = samples.back();
}
BENCHMARK(BM_CancelToRefund)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace

int main(int argc, char **argv)
{
    qputenv("LUMORA_SERVER_BIN", LUMORA_SERVER_BINARY);
    // Has to come before QGuiApplication, which picks its platform plugin on construction. A value
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ServerProcess server({QStringLiteral("--daily-quota"), QStringLiteral("0")});
    if (!server.start()) {
        std::fprintf(stderr, "lumora-server did not start: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // Must precede the first client() call, which reads the port through this pointer.
    g_server = &server;
    {
        auto c = client();
        const auto res = c.Post("/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k", R"({"returnSecureToken":true})",
                                "application/json");
        // Without an answer the parse yields an empty token and the run goes on.
        g_token = QJsonDocument::fromJson(QByteArray::fromStdString(res ? res->body : std::string()))
                      .object().value("idToken").toString().toStdString();
    }
    const QImage coffee(QStringLiteral(LUMORA_FIXTURES_DIR "/coffee.png"));
    g_photo = jpegBase64(coffee);
    // Stretched to exactly 2000 × 1333, about 2.7 million pixels, for the upscale run that gets
    // cancelled.
    g_bigPhoto = jpegBase64(coffee.scaled(2000, 1333, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
