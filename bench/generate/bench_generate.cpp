// The local generate pipelines, measured on one core (OpenCV limited to one thread unless
// LUMORA_BENCH_THREADS says otherwise):
// - the whole function on a 12-megapixel camera-sized JPEG for every mode and restyle treatment
//   (Base64 and header checks, decode, pipeline, JPEG encode, Base64 of the answer);
// - each treatment on a 1536-pixel photo, the size the app uploads (budget: under one second);
// - text to image at 1536 pixels (budget: under one second) and landmark face swap of two 12-megapixel
//   photos (budget: under 1.5 seconds), as CPU time of the whole process;
// - hostile payloads, with the process's peak memory after each;
// - references: a plain full decode of the 12-megapixel JPEG and a plain 1536-pixel JPEG encode.
#include "GenerateFunction.h"
#include "ImageInput.h"
#include "Pipelines.h"
#include "Provider.h"

#include <QJsonArray>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sys/resource.h>

using namespace generate;
using pipelines::Treatment;

namespace {

const QString kDevice = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

struct BenchEnvironment : Environment {
    std::optional<protocol::Document> templateDocument(const QString &id) override
    {
        protocol::Document d;
        d.name = QStringLiteral("projects/p/databases/(default)/documents/templates/") + id;
        protocol::Value prompt;
        prompt.type = protocol::ValueType::String;
        prompt.text = QStringLiteral("the two of us as a classical oil painting");
        protocol::Value inputs;
        inputs.type = protocol::ValueType::Array;
        inputs.array = {prompt, prompt};
        d.fields[QStringLiteral("prompt")] = prompt;
        d.fields[QStringLiteral("inputs")] = inputs;
        return d;
    }
    bool maintenance() override { return false; }
    bool takeQuotaUnit(const QString &) override { return true; }
    void refundQuotaUnit(const QString &) override {}
    void record(const GenerationRecord &) override {}
};

cv::Mat fixture(const char *name)
{
    return cv::imread(std::string(LUMORA_FIXTURES_DIR) + "/" + name, cv::IMREAD_COLOR);
}

QByteArray jpeg(const cv::Mat &m, int quality = 90)
{
    std::vector<uchar> buf;
    cv::imencode(".jpg", m, buf, {cv::IMWRITE_JPEG_QUALITY, quality});
    return QByteArray(reinterpret_cast<const char *>(buf.data()), qsizetype(buf.size()));
}

// A 4000x3000 photo made by enlarging a fixture, with a little sensor-like noise so it compresses like one.
cv::Mat twelveMegapixels(const char *name)
{
    cv::Mat big;
    cv::resize(fixture(name), big, cv::Size(4000, 3000), 0, 0, cv::INTER_CUBIC);
    cv::Mat noise(big.size(), CV_8UC3);
    cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(3));
    cv::add(big, noise, big, cv::noArray(), CV_8UC3);
    return big;
}

const QString &photo12()
{
    static const QString s = QString::fromLatin1(jpeg(twelveMegapixels("coffee.png")).toBase64());
    return s;
}

const QString &portrait12()
{
    static const QString s = [] {
        cv::Mat portrait;
        cv::resize(fixture("astronaut.png"), portrait, cv::Size(3000, 3000), 0, 0, cv::INTER_CUBIC);
        cv::Mat wide;
        cv::copyMakeBorder(portrait, wide, 0, 0, 500, 500, cv::BORDER_REPLICATE);
        return QString::fromLatin1(jpeg(wide).toBase64());
    }();
    return s;
}

const QString &mirrored12()
{
    static const QString s = [] {
        const QByteArray bytes = QByteArray::fromBase64(portrait12().toLatin1());
        cv::Mat m = cv::imdecode(cv::Mat(1, int(bytes.size()), CV_8U, const_cast<char *>(bytes.constData())), cv::IMREAD_COLOR);
        cv::flip(m, m, 1);
        return QString::fromLatin1(jpeg(m).toBase64());
    }();
    return s;
}

QJsonObject payload(const QString &mode, const QStringList &images)
{
    QJsonArray list;
    for (const auto &i : images)
        list.append(i);
    return {{QStringLiteral("deviceId"), kDevice}, {QStringLiteral("mode"), mode}, {QStringLiteral("images"), list}};
}

void run(benchmark::State &state, const QJsonObject &data)
{
    BenchEnvironment env;
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto result = handleGenerate(env, QStringLiteral("bench"), data);
        if (const auto *error = std::get_if<protocol::CallableError>(&result)) {
            state.SkipWithError(qPrintable(error->message));
            return;
        }
        bytes = std::get<QJsonValue>(result).toObject().value(QStringLiteral("image")).toString().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["answer_KB"] = double(bytes) / 1024.0;
}

const char *const kStylePrompts[] = {
    "delicate watercolor painting, soft washes, paper texture",
    "anime illustration, crisp line art, vibrant cel shading",
    "classical oil painting, visible brush strokes",
    "pencil sketch",
    "cyberpunk, neon lights, rainy night city, cinematic",
    "vintage film photo",
    "3D animated movie style render, soft global illumination",
    "ultra realistic photograph, natural light, 35mm, high detail",
};

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

// Hostile payloads first, so the peak memory they report is not hidden by the pipelines' own.
static void BM_Hostile(benchmark::State &state)
{
    QJsonObject data;
    switch (state.range(0)) {
    case 0: {
        state.SetLabel("PNG declaring 100000x100000");
        QByteArray bomb = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452000186A0000186A0080200000000000000");
        bomb += QByteArray(1 << 20, '\0');
        data = payload(QStringLiteral("restyle"), {QString::fromLatin1(bomb.toBase64())});
        break;
    }
    case 1: {
        state.SetLabel("10,000 images");
        QStringList many;
        for (int i = 0; i < 10000; ++i)
            many << QString(64, QLatin1Char('A'));
        data = payload(QStringLiteral("restyle"), many);
        break;
    }
    case 2: {
        state.SetLabel("15 MB of non-image bytes");
        data = payload(QStringLiteral("restyle"), {QString::fromLatin1(QByteArray(15 * 1024 * 1024, 'q').toBase64())});
        break;
    }
    case 3: {
        state.SetLabel("truncated 12 MP JPEG");
        const QByteArray bytes = QByteArray::fromBase64(photo12().toLatin1());
        data = payload(QStringLiteral("restyle"), {QString::fromLatin1(bytes.left(bytes.size() * 9 / 10).toBase64())});
        break;
    }
    case 4: {
        state.SetLabel("invalid Base64, 20 MB");
        data = payload(QStringLiteral("restyle"), {QString(20 * 1024 * 1024, QLatin1Char('#'))});
        break;
    }
    }
    BenchEnvironment env;
    for (auto _ : state) {
        const auto result = handleGenerate(env, QStringLiteral("bench"), data);
        if (!std::holds_alternative<protocol::CallableError>(result))
            state.SkipWithError("accepted a hostile payload");
    }
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_Hostile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

static void BM_Reference_DecodeJpeg12MP(benchmark::State &state)
{
    const QByteArray bytes = QByteArray::fromBase64(photo12().toLatin1());
    for (auto _ : state) {
        cv::Mat m = cv::imdecode(cv::Mat(1, int(bytes.size()), CV_8U, const_cast<char *>(bytes.constData())), cv::IMREAD_COLOR);
        benchmark::DoNotOptimize(m.data);
    }
}
BENCHMARK(BM_Reference_DecodeJpeg12MP)->Unit(benchmark::kMillisecond);

static void BM_Reference_EncodeJpeg1536(benchmark::State &state)
{
    cv::Mat m;
    cv::resize(fixture("coffee.png"), m, cv::Size(1536, 1024), 0, 0, cv::INTER_CUBIC);
    for (auto _ : state)
        benchmark::DoNotOptimize(jpeg(m, 92).size());
}
BENCHMARK(BM_Reference_EncodeJpeg1536)->Unit(benchmark::kMillisecond);

// The budget: one treatment of a 1536-pixel photo under one second.
static void BM_Treatment1536(benchmark::State &state)
{
    const Treatment t = pipelines::chooseTreatment(QString::fromLatin1(kStylePrompts[state.range(0)]));
    state.SetLabel(pipelines::treatmentName(t));
    cv::Mat photo;
    cv::resize(fixture("coffee.png"), photo, cv::Size(1536, 1024), 0, 0, cv::INTER_CUBIC);
    for (auto _ : state) {
        cv::Mat out = pipelines::applyTreatment(photo, t);
        benchmark::DoNotOptimize(out.data);
    }
}
BENCHMARK(BM_Treatment1536)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

static void BM_Generate_Restyle12MP(benchmark::State &state)
{
    state.SetLabel(pipelines::treatmentName(pipelines::chooseTreatment(QString::fromLatin1(kStylePrompts[state.range(0)]))));
    QJsonObject data = payload(QStringLiteral("restyle"), {photo12()});
    data.insert(QStringLiteral("prompt"), QLatin1String(kStylePrompts[state.range(0)]));
    run(state, data);
}
BENCHMARK(BM_Generate_Restyle12MP)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

static void BM_Generate_Upscale12MP(benchmark::State &state)
{
    run(state, payload(QStringLiteral("upscale"), {photo12()}));
}
BENCHMARK(BM_Generate_Upscale12MP)->Unit(benchmark::kMillisecond);

static void BM_Generate_FaceSwap12MP(benchmark::State &state)
{
    run(state, payload(QStringLiteral("faceSwap"), {portrait12(), mirrored12()}));
}
BENCHMARK(BM_Generate_FaceSwap12MP)->Unit(benchmark::kMillisecond);

static void BM_Generate_TemplateTwo12MP(benchmark::State &state)
{
    QJsonObject data = payload(QStringLiteral("template"), {photo12(), portrait12()});
    data.insert(QStringLiteral("templateId"), QStringLiteral("duo"));
    data.insert(QStringLiteral("text"), QString());
    run(state, data);
}
BENCHMARK(BM_Generate_TemplateTwo12MP)->Unit(benchmark::kMillisecond);

// Text to image at 1536 pixels: a painting without motifs, then scenes of emoji motifs (one subject;
// three copies on a support; two subjects in a forest with a style's treatment).
static void BM_Generate_Text(benchmark::State &state)
{
    static const struct {
        const char *prompt, *ratio;
    } cases[] = {
        {"a misty evening", "1:1"},
        {"a red bicycle at sunset", "1:1"},
        {"three cats on a sofa, delicate watercolor painting, soft washes, paper texture", "3:4"},
        {"ein Hund neben einem Fahrrad im Wald, anime illustration, crisp line art, vibrant cel shading", "16:9"},
        // What the server's burst benchmark asks for.
        {"a quiet lake among pine trees at dusk, view 1", "1:1"},
    };
    const auto &c = cases[state.range(0)];
    state.SetLabel(QStringLiteral("%1 %2").arg(QLatin1String(c.ratio), QString::fromUtf8(c.prompt).left(28)).toStdString());
    QJsonObject data = payload(QStringLiteral("text"), {});
    data.insert(QStringLiteral("prompt"), QString::fromUtf8(c.prompt));
    data.insert(QStringLiteral("aspectRatio"), QLatin1String(c.ratio));
    run(state, data);
}
BENCHMARK(BM_Generate_Text)->DenseRange(0, 4)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Landmark face swap of two 12-megapixel camera JPEGs (4000x3000 and 3000x4000) with different faces:
// the whole function, from Base64 to the answer.
static void BM_Generate_FaceSwapLandmarks12MP(benchmark::State &state)
{
    static const QString target = QString::fromLatin1(jpeg(twelveMegapixels("astronaut.png")).toBase64());
    static const QString face = [] {
        cv::Mat m;
        cv::resize(fixture("astronaut.png"), m, cv::Size(3000, 4000), 0, 0, cv::INTER_CUBIC);
        return QString::fromLatin1(jpeg(m).toBase64());
    }();
    run(state, payload(QStringLiteral("faceSwap"), {target, face}));
}
BENCHMARK(BM_Generate_FaceSwapLandmarks12MP)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bool ok = false;
    const int threads = qEnvironmentVariableIntValue("LUMORA_BENCH_THREADS", &ok);
    cv::setNumThreads(ok ? threads : 1);
    std::printf("OpenCV threads: %d\n", cv::getNumThreads());
    // What the server loads at start-up, loaded before measuring.
    QString problem;
    if (!prepareLocalProvider(&problem))
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    std::printf("landmark face swap: %s\n", pipelines::landmarkFaceSwapAvailable() ? "yes" : "no (face boxes)");
    QJsonObject warm;
    pipelines::textToImage(QStringLiteral("a cat"), 1.0, 1, &warm);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
