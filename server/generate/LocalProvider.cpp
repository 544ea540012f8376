/*
 * Turns one job into JPEG bytes on the local machine, without a generative model. A job waits for
 * one of a fixed number of slots, then its photos are composed and restyled, upscaled or
 * face-swapped, or a picture is made from the prompt alone, and the result is encoded. Checkpoints
 * mark the way from composing through painting to finishing. Preparation runs apart from the jobs:
 * it checks that the emoji files can be read and then loads the motifs on another thread, so it
 * returns before they are ready.
 */
#include "LocalProvider.h"

#include "GenerateFunction.h"
#include "Pipelines.h"
#include "EmojiMotifs.h"
#include "PictureMemory.h"
#include "RunControl.h"

#include <QFileInfo>

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QThread>
#include <QtDebug>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <condition_variable>
#include <future>
#include <mutex>

namespace generate {

namespace {

// The server answers many requests at once; the pipelines take a few hundred megabytes each at
// 12 megapixels and already use every core, so only a few run at a time and the rest wait.
class PipelineSlots {
public:
    // One slot per hardware thread, but never fewer than two: where Qt reports 1, two jobs still
    // run side by side.
    PipelineSlots() : m_free(std::max(2, QThread::idealThreadCount())) {}
    void acquire()
    {
        std::unique_lock lock(m_mutex);
        // The condition is checked again under the lock after each wake-up, so a spurious wake-up
        // or a slot already taken by another thread only means more waiting, and m_free cannot
        // drop below zero.
        m_changed.wait(lock, [this] { return m_free > 0; });
        --m_free;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_free;
        }
        m_changed.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_free;
};

PipelineSlots &pipelineSlots()
{
    static PipelineSlots instance;
    return instance;
}

// Gives the slot back on every way out of run, early error returns and exceptions included. A copy
// would release the same slot twice, so copying is deleted.
struct SlotGuard {
    SlotGuard() { pipelineSlots().acquire(); }
    ~SlotGuard() { pipelineSlots().release(); }
    SlotGuard(const SlotGuard &) = delete;
    SlotGuard &operator=(const SlotGuard &) = delete;
};

// Another take of the same photo for "Again": a slightly different framing and light, so the
// treatment gives a picture of its own.
cv::Mat varied(const cv::Mat &image, int variation)
{
    // The variation number is the whole seed, so the same number gives the same crop and light
    // again.
    cv::RNG rng(std::uint64_t(variation) * 0x9E3779B97F4A7C15ULL);
    const double zoom = 1.0 - rng.uniform(0.04, 0.12);
    const int w = std::max(1, int(image.cols * zoom)), h = std::max(1, int(image.rows * zoom));
    // The upper bound of uniform is exclusive, hence the + 1. A width of 1000 at zoom 0.9 gives a
    // 900 wide window and x from 0 to 100.
    const int x = rng.uniform(0, image.cols - w + 1), y = rng.uniform(0, image.rows - h + 1);
    cv::Mat out;
    cv::resize(image(cv::Rect(x, y, w, h)), out, image.size(), 0, 0, cv::INTER_CUBIC);
    const double warmth = rng.uniform(-18.0, 18.0), light = rng.uniform(-12.0, 12.0);
    out.convertTo(out, -1, 1.0, light);
    out += cv::Scalar(-warmth, 0, warmth); // BGR: warmer or cooler
    return out;
}

} // namespace

QByteArray encodeJpeg(const cv::Mat &image)
{
    std::vector<uchar> buffer;
    // OpenCV reports some failures by returning false and others, such as an empty picture, by
    // throwing. Both end as an empty array, which run answers with an Internal error.
    try {
        if (!cv::imencode(".jpg", image, buffer, {cv::IMWRITE_JPEG_QUALITY, 92}))
            return {};
    } catch (const cv::Exception &) {
        return {};
    }
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size()));
}

ProviderResult LocalProvider::run(const Job &job)
{
    using namespace pipelines;
    usePictureMemory(); // for callers that did not prepare the provider
    // Declared before the pictures, so it is destroyed after them: their memory is given up before
    // the next job gets the slot.
    const SlotGuard slot;
    checkpoint(Stage::Composing, 0.0);
    std::vector<cv::Mat> photos;
    for (const auto &image : job.images)
        photos.push_back(image.pixels);
    const auto ratio = parseAspectRatio(job.aspectRatio);

    cv::Mat out;
    QJsonObject depicted;
    switch (job.kind) {
    case JobKind::Text:
        checkpoint(Stage::Painting, 0.0);
        // A new seed per request: asking again gives another arrangement of the same subjects.
        out = textToImage(job.prompt, ratio.value_or(1.0), QRandomGenerator::global()->generate64(), &depicted);
        break;
    case JobKind::Restyle: {
        cv::Mat picture = compose(photos);
        // A single photo can lose its margins, but cropping a composition could cut into one of
        // its pictures, so that is padded. Without a ratio the composed shape stays.
        if (ratio)
            picture = photos.size() == 1 ? cropToAspect(picture, *ratio) : padToAspect(picture, *ratio);
        picture = fitLongSide(picture, kMaxOutputSide);
        checkpoint(Stage::Painting, 0.0);
        out = applyTreatment(job.variation > 0 ? varied(picture, job.variation) : picture, chooseTreatment(job.prompt));
        break;
    }
    case JobKind::Upscale: {
        cv::Mat picture = compose(photos);
        checkpoint(Stage::Painting, 0.0);
        out = upscale(picture);
        break;
    }
    case JobKind::FaceSwap: {
        if (photos.size() != 2)
            return ProviderError{protocol::StatusCode::Internal, QStringLiteral("INTERNAL")};
        checkpoint(Stage::Painting, 0.0);
        auto swapped = swapFace(photos[0], photos[1]);
        if (!swapped)
            return ProviderError{protocol::StatusCode::FailedPrecondition, QString::fromLatin1(kSafetyBlocked)};
        out = *swapped;
        break;
    }
    }
    checkpoint(Stage::Finishing, 0.0);
    QByteArray bytes = encodeJpeg(out);
    if (bytes.isEmpty())
        return ProviderError{protocol::StatusCode::Internal, QStringLiteral("INTERNAL")};
    checkpoint(Stage::Finishing, 1.0);
    // Only the Text branch fills depicted; the other kinds return an empty string here.
    return ProviderImage{bytes, depicted.isEmpty() ? QString()
                                                   : QString::fromUtf8(QJsonDocument(depicted).toJson(QJsonDocument::Compact))};
}

Capabilities LocalProvider::capabilities() const
{
    Capabilities c;
    c.model = false;
    return c;
}

bool localProviderSelected()
{
    const QString name = qEnvironmentVariable("LUMORA_PROVIDER").trimmed().toLower();
    return name.isEmpty() || name == QLatin1String("local");
}

bool prepareLocalProvider(QString *error)
{
    usePictureMemory();
    const auto [cldr, font] = scene::MotifLibrary::motifSources();
    for (const char *file : {"annotations/en.xml", "annotations/de.xml", "annotationsDerived/en.xml", "annotationsDerived/de.xml"}) {
        const QString path = cldr + QLatin1Char('/') + QLatin1String(file);
        if (!QFileInfo(path).isReadable()) {
            *error = QStringLiteral("text to image needs the Unicode emoji annotations: %1 is missing (Debian package "
                                    "unicode-cldr-core, or set LUMORA_CLDR_DIR)").arg(path);
            return false;
        }
    }
    if (!QFileInfo(font).isReadable()) {
        *error = QStringLiteral("text to image needs the colour emoji font: %1 is missing (Debian package "
                                "fonts-noto-color-emoji, or set LUMORA_EMOJI_FONT)").arg(font);
        return false;
    }
    // Read while the server starts; the first text-to-image request waits for it if it comes sooner.
    static std::future<void> loading = std::async(std::launch::async, [] {
        try {
            scene::MotifLibrary::instance();
        } catch (const std::exception &e) {
            qWarning("text to image: %s; prompts are painted without motifs", e.what());
        }
    });
    pipelines::prepareFaceLandmarks();
    return true;
}

} // namespace generate
