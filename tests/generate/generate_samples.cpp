// Writes one picture per local pipeline into a folder, so a person can look at what each produces.
// Usage: generate-samples OUTDIR [FIXTURES_DIR]
#include "Pipelines.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QString>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <cstdio>
#include <optional>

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

    // Face swap on landmarks: the portrait is the only real face here, so the face photos are made from
    // it: wider features, or mirrored, turned and smaller, each with a painted moustache that shows
    // where the face went. Each sample is target | face photo | result; the last is the face-box swap
    // used without the landmark model.
    cv::Mat wide;
    cv::resize(portrait, wide, cv::Size(), 1.2, 1.0, cv::INTER_CUBIC);
    cv::ellipse(wide, cv::Point(int(250 * 1.2), 147), cv::Size(34, 7), 0, 0, 360, cv::Scalar(30, 30, 40), cv::FILLED, cv::LINE_AA);
    cv::Mat donor;
    cv::flip(portrait, donor, 1);
    cv::ellipse(donor, cv::Point(290, 142), cv::Size(26, 7), 0, 0, 360, cv::Scalar(30, 30, 40), cv::FILLED, cv::LINE_AA);
    cv::Mat turned;
    cv::warpAffine(donor, turned, cv::getRotationMatrix2D(cv::Point2f(256, 256), 10, 0.8), donor.size(),
                   cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    auto strip = [&](const cv::Mat &face, const std::optional<cv::Mat> &out) {
        cv::Mat result = out ? *out : cv::Mat(portrait.size(), CV_8UC3, cv::Scalar(0, 0, 255));
        cv::Mat faceRow;
        cv::resize(face, faceRow, cv::Size(face.cols * portrait.rows / face.rows, portrait.rows), 0, 0, cv::INTER_AREA);
        cv::Mat row;
        cv::hconcat(std::vector<cv::Mat>{portrait, faceRow, result}, row);
        return row;
    };
    timed(QStringLiteral("faceswap-landmarks-wider-face"), [&] { return strip(wide, swapFace(portrait, wide)); });
    timed(QStringLiteral("faceswap-landmarks-turned-face"), [&] { return strip(turned, swapFace(portrait, turned)); });
    timed(QStringLiteral("faceswap-box-turned-face"), [&] { return strip(turned, swapFaceByBox(portrait, turned)); });

    // Text to image: twenty prompts in English and German, each in every style the Create screen offers,
    // the aspect ratio turning with the style so that each prompt comes in every ratio. The prompt as
    // the app sends it: the user's text, then the style's sentence.
    const char *prompts[] = {
        "a red bicycle leaning on a yellow wall",
        "three cats on a sofa",
        "a dog under a tree at sunset",
        "a sailboat on the sea",
        "a lighthouse on a cliff at sunset, stormy sea",
        "an owl at night",
        "two teddy bears in the snow",
        "a cup of coffee and a croissant in the kitchen",
        "a rocket in space",
        "a horse next to a cow in a meadow",
        "zwei rote Äpfel",
        "ein Hund neben einem Fahrrad im Wald",
        "Katzen im Schnee",
        "ein blaues Auto in der Stadt bei Nacht",
        "Sonnenblumen am Strand",
        "eine Eule auf einem Baum",
        "ein Schmetterling über einer Blume",
        "ein Pinguin auf dem Eis",
        "ein Holzhaus im Wald bei Sonnenuntergang",
        "ein Fuchs vor einem Zelt",
    };
    const struct {
        const char *name, *sentence;
    } looks[] = {
        {"none", ""},
        {"photo", "ultra realistic photograph, natural light, 35mm, high detail"},
        {"anime", "anime illustration, crisp line art, vibrant cel shading"},
        {"3d", "3D animated movie style render, soft global illumination"},
        {"watercolor", "delicate watercolor painting, soft washes, paper texture"},
        {"cyberpunk", "cyberpunk, neon lights, rainy night city, cinematic"},
        {"fantasy", "epic fantasy concept art, dramatic lighting, highly detailed"},
        {"oil", "classical oil painting, visible brush strokes"},
    };
    const struct {
        const char *name;
        double value;
    } ratios[] = {{"1x1", 1.0}, {"3x4", 0.75}, {"4x3", 4.0 / 3}, {"9x16", 9.0 / 16}, {"16x9", 16.0 / 9}};
    int index = 0;
    for (const char *prompt : prompts) {
        ++index;
        std::vector<cv::Mat> sheet;
        for (size_t k = 0; k < std::size(looks); ++k) {
            const auto &ratio = ratios[(size_t(index) + k) % std::size(ratios)];
            QString text = QString::fromUtf8(prompt);
            if (*looks[k].sentence)
                text += QStringLiteral(", ") + QLatin1String(looks[k].sentence);
            QJsonObject depicted;
            const QString name = QStringLiteral("text-%1-%2-%3").arg(index, 2, 10, QLatin1Char('0'))
                                     .arg(QLatin1String(looks[k].name), QLatin1String(ratio.name));
            timed(name, [&] {
                cv::Mat m = textToImage(text, ratio.value, std::uint64_t(index * 100 + int(k)), &depicted);
                cv::Mat small;
                cv::resize(m, small, cv::Size(m.cols * 300 / m.rows, 300), 0, 0, cv::INTER_AREA);
                sheet.push_back(small);
                return m;
            });
            if (k == 0)
                std::printf("    %s: %s\n", prompt, QJsonDocument(depicted).toJson(QJsonDocument::Compact).constData());
        }
        // One contact sheet per prompt, every style side by side, for a quick look.
        cv::Mat row;
        cv::hconcat(sheet, row);
        save(QStringLiteral("sheet-text-%1").arg(index, 2, 10, QLatin1Char('0')), row, 0);
    }
    return 0;
}
