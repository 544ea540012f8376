/*
 * Runs a picture job by turning it into one JSON POST to the engine and decoding the base64
 * picture in the reply. The request body is built first, then the job waits for the process-wide
 * turn and holds it until run() returns or throws. While the POST is open, a callback watches for
 * a cancel and polls progress over separate short calls. A cancel leaves run() as a Cancelled
 * exception, other failures as a returned error.
 */
#include "SdApiProvider.h"

#include "RunControl.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <mutex>

namespace generate {

namespace {

using namespace engine;

constexpr const char *kEngine = "sdapi";
constexpr int kSide = 1024;
constexpr int kUpscaleInputSide = 2048; // the extras upscaler doubles it

// One job at a time on the engine, whoever in this server asks.
std::timed_mutex &engineTurn()
{
    // A function-local static, so all provider instances share this one mutex. It is timed so that
    // waiters can wake up and look for a cancel.
    static std::timed_mutex turn;
    return turn;
}

QJsonObject objectOf(const QByteArray &body)
{
    // A body that isn't a JSON object gives an empty object, so later lookups yield 0 or an empty
    // string instead of failing.
    return QJsonDocument::fromJson(body).object();
}

} // namespace

std::optional<SdApiSettings> SdApiSettings::fromEnvironment(QString *error)
{
    SdApiSettings s;
    const auto endpoint = endpointFromEnvironment("LUMORA_SDAPI_URL", QStringLiteral("sdapi"), error);
    if (!endpoint)
        return std::nullopt;
    s.endpoint = *endpoint;
    s.timeoutSeconds = secondsFromEnvironment("LUMORA_SDAPI_TIMEOUT", s.timeoutSeconds);
    return s;
}

SdApiProvider::SdApiProvider(SdApiSettings settings) : m_settings(std::move(settings)) {}

Capabilities SdApiProvider::capabilities() const
{
    Capabilities c;
    // run() treats whatever is neither Upscale nor Text as img2img, so a kind added here lands
    // there unless it gets its own branch.
    c.kinds = {JobKind::Text, JobKind::Restyle, JobKind::Upscale};
    return c;
}

ProviderResult SdApiProvider::run(const Job &job)
{
    if (!capabilities().can(job.kind))
        return ProviderError{protocol::StatusCode::FailedPrecondition, QStringLiteral("This server can't make this kind of picture.")};

    QJsonObject body;
    QString path;
    const QSize size = sizeFor(jobAspect(job), kSide, 64);
    auto base64 = [](const cv::Mat &picture) { return QString::fromLatin1(encodePng(picture).toBase64()); };
    if (job.kind == JobKind::Upscale) {
        path = QStringLiteral("/sdapi/v1/extra-single-image");
        // Mode 0 scales by a factor rather than to a fixed size: a 2048-pixel side comes back as
        // 4096.
        body = {{QStringLiteral("image"), base64(preparedInput(job, kUpscaleInputSide))},
                {QStringLiteral("resize_mode"), 0},
                {QStringLiteral("upscaling_resize"), 2},
                {QStringLiteral("upscaler_1"), QStringLiteral("Lanczos")}};
    } else {
        body = {{QStringLiteral("prompt"), job.prompt.isEmpty() ? QStringLiteral("a beautiful picture") : job.prompt},
                {QStringLiteral("negative_prompt"), QStringLiteral("blurry, low quality, deformed, watermark")},
                {QStringLiteral("seed"), newSeed()},
                {QStringLiteral("steps"), 25},
                {QStringLiteral("cfg_scale"), 7},
                {QStringLiteral("width"), size.width()},
                {QStringLiteral("height"), size.height()},
                {QStringLiteral("batch_size"), 1},
                {QStringLiteral("n_iter"), 1},
                {QStringLiteral("send_images"), true},
                {QStringLiteral("save_images"), false}};
        if (job.kind == JobKind::Text) {
            path = QStringLiteral("/sdapi/v1/txt2img");
        } else {
            path = QStringLiteral("/sdapi/v1/img2img");
            cv::Mat input;
            // Stretches to exactly the width and height sent in the body, whatever the input's own
            // proportions.
            cv::resize(preparedInput(job, kSide * 2), input, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_AREA);
            body.insert(QStringLiteral("init_images"), QJsonArray{base64(input)});
            // Towards 0 the input comes back nearly unchanged, towards 1 little of it survives.
            body.insert(QStringLiteral("denoising_strength"), 0.6);
        }
    }

    // Waiting for the turn still heeds a cancel.
    std::unique_lock turn(engineTurn(), std::defer_lock);
    // A cancel is noticed within about 250 ms; the lock isn't owned yet, so the throw leaves
    // nothing to release.
    while (!turn.try_lock_for(std::chrono::milliseconds(250)))
        checkpoint();
    checkpoint(Stage::Painting, 0.0);

    httplib::Request request;
    request.method = "POST";
    request.path = m_settings.endpoint.path(path);
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
    request.set_header("Content-Type", "application/json");

    bool interrupted = false;
    QElapsedTimer sincePoll, sinceInterrupt;
    sincePoll.start();
    const Reply reply = exchange(m_settings.endpoint, std::move(request), m_settings.timeoutSeconds, [&] {
        if (interrupted) {
            // The engine answers an interrupted job with what it had; give it a while, then let go.
            if (sinceInterrupt.elapsed() > 30000)
                throw Cancelled{};
            return;
        }
        try {
            checkpoint();
        } catch (const Cancelled &) {
            // Our request is still open, so the job the engine runs is ours.
            quickCall(m_settings.endpoint, "POST", m_settings.endpoint.path(QStringLiteral("/sdapi/v1/interrupt")));
            // Set once so that later callbacks don't interrupt again. Returning instead of
            // throwing keeps the request open and the turn held while the engine winds down, so
            // the next job doesn't meet a busy engine.
            interrupted = true;
            sinceInterrupt.start();
            return;
        }
        if (job.kind == JobKind::Upscale || sincePoll.elapsed() < 1000)
            return;
        sincePoll.restart();
        const Reply progress = quickCall(m_settings.endpoint, "GET",
                                         m_settings.endpoint.path(QStringLiteral("/sdapi/v1/progress?skip_current_image=true")));
        // A failed poll is skipped, as progress is only informative and the main request decides
        // the outcome.
        if (progress.status == 200)
            checkpoint(Stage::Painting, objectOf(progress.body).value(QLatin1String("progress")).toDouble());
    });
    // Comes before the status check, so a cancelled job counts as cancelled whether the engine
    // answered with a partial picture or an error.
    if (interrupted)
        throw Cancelled{};
    if (reply.status != 200)
        return failure(kEngine, qPrintable(path), reply);

    checkpoint(Stage::Finishing, 0.0);
    const QJsonObject answer = objectOf(reply.body);
    // The extras call answers with a single string, the other two with an array. An empty array
    // gives an empty string here.
    const QString image = job.kind == JobKind::Upscale ? answer.value(QLatin1String("image")).toString()
                                                       : answer.value(QLatin1String("images")).toArray().at(0).toString();
    return finishedPicture(kEngine, path, fromBase64(image));
}

} // namespace generate
