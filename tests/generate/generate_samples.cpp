// Writes one picture per local pipeline into a folder, so a person can look at what each produces.
// Usage: generate-samples OUTDIR [FIXTURES_DIR]
#include "Pipelines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <cstdio>

using namespace generate::pipelines;

namespace {

QString g_out;

void save(const QString &name, const cv::Mat &image, qint64 ms)
{
    const QString path = g_out + QLatin1Char('/') + name + QStringLiteral(".png");
    cv::imwrite(path.toStdString(), image);
    std::printf("%-44s %5dx%-5d %6lld ms\n", qPrintable(name + QStringLiteral(".png")), image.cols, image.rows, ms);
}

template <typename F>
void timed(const QString &name, F &&f)
{
    QElapsedTimer t;
    t.start();
    cv::Mat out = f();
    save(name, out, t.elapsed());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTDIR FIXTURES_DIR\n", argv[0]);
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    const QString fixtures = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_out);
    auto load = [&](const char *name) {
        cv::Mat m = cv::imread((fixtures + QLatin1Char('/') + QLatin1String(name)).toStdString(), cv::IMREAD_COLOR);
        if (m.empty()) {
            std::fprintf(stderr, "cannot read %s in %s\n", name, qPrintable(fixtures));
            std::exit(1);
        }
        return m;
    };
    const cv::Mat cat = load("chelsea.png"), coffee = load("coffee.png"), portrait = load("astronaut.png");

    // Restyle treatments, on photos enlarged to a phone upload's size as the app would send them.
    const struct {
        const char *prompt;
    } styles[] = {
        {"delicate watercolor painting, soft washes, paper texture"},
        {"anime illustration, crisp line art, vibrant cel shading"},
        {"classical oil painting, visible brush strokes"},
        {"pencil sketch, graphite drawing"},
        {"cyberpunk, neon lights, rainy night city, cinematic"},
        {"vintage film photo from the 70s"},
        {"3D animated movie style render, soft global illumination"},
        {"ultra realistic photograph, natural light, 35mm, high detail"},
    };
    const std::pair<const char *, cv::Mat> photos[] = {{"cat", cat}, {"coffee", coffee}, {"portrait", portrait}};
    for (const auto &s : styles) {
        const Treatment t = chooseTreatment(QString::fromLatin1(s.prompt));
        for (const auto &[name, photo] : photos) {
            cv::Mat upload;
            cv::resize(photo, upload, cv::Size(), 1536.0 / std::max(photo.cols, photo.rows),
                       1536.0 / std::max(photo.cols, photo.rows), cv::INTER_CUBIC);
            timed(QStringLiteral("restyle-%1-%2").arg(QLatin1String(treatmentName(t)), QLatin1String(name)),
                  [&] { return applyTreatment(upload, t); });
        }
    }

    // A two-photo template: framed side by side, then treated.
    timed(QStringLiteral("template-two-photos-watercolour"), [&] {
        return applyTreatment(fitLongSide(compose({cat, coffee}), kMaxOutputSide), Treatment::Watercolour);
    });

    // Upscale of a faded photo.
    cv::Mat faded;
    cat.convertTo(faded, -1, 0.55, 70);
    save(QStringLiteral("upscale-input-faded-cat"), faded, 0);
    timed(QStringLiteral("upscale-faded-cat"), [&] { return upscale(faded); });
    timed(QStringLiteral("upscale-coffee"), [&] { return upscale(coffee); });

    // Face swap: the portrait's own face, mirrored, turned, smaller and with a painted moustache, onto the
    // portrait. The moustache shows that the face moved; the triptych shows target | face photo | result.
    cv::Mat donor;
    cv::flip(portrait, donor, 1);
    cv::ellipse(donor, cv::Point(290, 142), cv::Size(26, 7), 0, 0, 360, cv::Scalar(30, 30, 40), cv::FILLED, cv::LINE_AA);
    cv::Mat turned;
    cv::warpAffine(donor, turned, cv::getRotationMatrix2D(cv::Point2f(256, 256), 10, 0.8), donor.size(),
                   cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    timed(QStringLiteral("faceswap-portrait"), [&] {
        auto out = swapFace(portrait, turned);
        cv::Mat result = out ? *out : cv::Mat(portrait.size(), CV_8UC3, cv::Scalar(0, 0, 255));
        cv::Mat strip;
        cv::hconcat(std::vector<cv::Mat>{portrait, turned, result}, strip);
        return strip;
    });

    // Text to image: same prompts as the Create screen's styles produce.
    const struct {
        const char *name, *prompt, *ratio;
        double value;
    } texts[] = {
        {"text-plain-1x1", "a quiet valley at sunset", "1:1", 1.0},
        {"text-watercolour-3x4", "a lake in the mountains, delicate watercolor painting, soft washes, paper texture", "3:4", 0.75},
        {"text-anime-16x9", "a fox in a forest, anime illustration, crisp line art, vibrant cel shading", "16:9", 16.0 / 9},
        {"text-cyberpunk-9x16", "a street at night, cyberpunk, neon lights, rainy night city, cinematic", "9:16", 9.0 / 16},
        {"text-oil-4x3", "a harbour by the sea, classical oil painting, visible brush strokes", "4:3", 4.0 / 3},
        {"text-3d-1x1", "a garden with flowers, 3D animated movie style render, soft global illumination", "1:1", 1.0},
        {"text-fantasy-16x9", "a dragon over a castle, epic fantasy concept art, dramatic lighting, highly detailed", "16:9", 16.0 / 9},
        {"text-space-1x1", "a galaxy of stars above a desert", "1:1", 1.0},
        {"text-sketch-4x3", "snowy mountains, pencil sketch", "4:3", 4.0 / 3},
        {"text-vintage-3x4", "a beach in summer, vintage film photo", "3:4", 0.75},
    };
    for (const auto &t : texts)
        timed(QString::fromLatin1(t.name), [&] { return paint(QString::fromLatin1(t.prompt), t.value); });
    return 0;
}
