// Text to image without a model: a landscape made up from the prompt's words and hash, painted with
// strokes and finished with the treatment the style words ask for. Same prompt, same picture.
#include "ImageOps.h"
#include "Pipelines.h"
#include "RunControl.h"

#include <QByteArray>
#include <QRegularExpression>
#include <opencv2/imgproc.hpp>
#include <cmath>

namespace generate::pipelines {

using namespace generate::ops;

namespace {

// The hash depends only on the UTF-8 bytes, so a prompt gives the same seed in every run, while a
// changed letter case or an extra space gives another. The multiplication is meant to wrap around
// at 64 bits.
std::uint64_t fnv1a(const QByteArray &bytes)
{
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (const char c : bytes) {
        // Plain char may be signed. Without the cast, bytes above 127 would be sign-extended on
        // some platforms and non-ASCII prompts would hash differently there.
        h ^= std::uint8_t(c);
        h *= 0x100000001B3ULL;
    }
    return h;
}

// Takes 0xRRGGBB and returns OpenCV's blue, green, red order in the range 0 to 1: 0xFF8A3D becomes
// about (0.24, 0.54, 1.0).
cv::Vec3f rgb(unsigned hex)
{
    return cv::Vec3f(float(hex & 0xFF) / 255.f, float((hex >> 8) & 0xFF) / 255.f, float((hex >> 16) & 0xFF) / 255.f);
}

cv::Vec3f mixColour(const cv::Vec3f &a, const cv::Vec3f &b, float t)
{
    return a + (b - a) * t;
}

// Colours are in blue, green, red order from 0 to 1. The night flag does more than describe them:
// it narrows the glow around the sun or moon, drops the clouds and, outside cities, adds stars.
// Palettes that leave it out are daylight ones.
struct Palette {
    cv::Vec3f skyTop, skyHorizon, sun, far, middle, near, accent;
    bool night = false;
};

// The words are a regular expression alternation, not plain text, so "dunes?" matches both dune
// and dunes. The word boundaries keep "sea" from matching inside "season".
bool has(const QString &text, const char *words)
{
    const QRegularExpression re(QStringLiteral("\\b(%1)\\b").arg(QLatin1String(words)),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

// The order of the tests decides when several moods match: "night beach" gets the night colours
// because that test comes before the ocean one. The scene flags in paint are tested separately, so
// the water is still drawn. Only the fallback at the end draws from rng; a named mood leaves the
// random sequence untouched.
Palette choosePalette(const QString &p, Random &rng)
{
    // Named moods first; otherwise one of the everyday skies picked by the prompt's hash.
    if (has(p, "cyberpunk|neon|synthwave|vaporwave"))
        return {rgb(0x0B0830), rgb(0xE0307A), rgb(0xFFD1F0), rgb(0x3A1660), rgb(0x1B0F3D), rgb(0x0A0A1E), rgb(0x20F0FF), true};
    if (has(p, "space|galaxy|cosmos|cosmic|nebula|stars|starry|universe|planet"))
        return {rgb(0x05030F), rgb(0x3B1E6E), rgb(0xF2E8FF), rgb(0x2A1850), rgb(0x170E30), rgb(0x0A0718), rgb(0xFF8FD8), true};
    if (has(p, "night|midnight|moon|moonlit|dark"))
        return {rgb(0x060B24), rgb(0x24386E), rgb(0xF4F1DC), rgb(0x1D2850), rgb(0x121A38), rgb(0x080C1C), rgb(0xFFD37A), true};
    if (has(p, "sunset|dusk|evening|golden hour|sundown"))
        return {rgb(0x2B1B5A), rgb(0xFF8A3D), rgb(0xFFE9A8), rgb(0x6B3A6E), rgb(0x3E2347), rgb(0x1E1424), rgb(0xFFC15E)};
    if (has(p, "sunrise|dawn|morning"))
        return {rgb(0x6C8FD0), rgb(0xFFC6A0), rgb(0xFFF4D6), rgb(0x8A86B8), rgb(0x566086), rgb(0x34404F), rgb(0xFF9E7A)};
    if (has(p, "snow|snowy|winter|ice|icy|frozen|arctic"))
        return {rgb(0x8FB4DB), rgb(0xE9F1F8), rgb(0xFFFFFF), rgb(0xB9CCE0), rgb(0xDDE7F1), rgb(0xF3F7FB), rgb(0x5C7FA8)};
    if (has(p, "desert|dunes?|sahara|sand|canyon"))
        return {rgb(0x4E8FD6), rgb(0xF6D7A7), rgb(0xFFF6DE), rgb(0xD99A63), rgb(0xE8B27A), rgb(0xC97C45), rgb(0x8A4B2A)};
    if (has(p, "autumn|fall|october|harvest"))
        return {rgb(0x7FA7CF), rgb(0xF3DDB7), rgb(0xFFF3D1), rgb(0x9B6B4E), rgb(0xC0622B), rgb(0x7A3A1C), rgb(0xE8A33A)};
    if (has(p, "forest|woods|jungle|trees?|green|meadow|spring"))
        return {rgb(0x78B6E6), rgb(0xDDF0E8), rgb(0xFFFBE0), rgb(0x6E9C8E), rgb(0x3F7A4A), rgb(0x24502C), rgb(0xF2D35B)};
    if (has(p, "ocean|sea|beach|lake|river|water|waves?|island|tropical"))
        return {rgb(0x3D8BD9), rgb(0xCDEBF5), rgb(0xFFFBE6), rgb(0x6E9FBF), rgb(0x2F6F99), rgb(0x184A6B), rgb(0xF7E1A1)};
    if (has(p, "fire|lava|volcano|inferno|dragon"))
        return {rgb(0x2A0A0A), rgb(0xFF5A1F), rgb(0xFFE38A), rgb(0x5A1A12), rgb(0x3A0E0A), rgb(0x160606), rgb(0xFFB02E)};
    static const Palette everyday[] = {
        {rgb(0x4F8FE0), rgb(0xD6ECF7), rgb(0xFFFBE3), rgb(0x7A9CC2), rgb(0x4F7A6A), rgb(0x2F4F36), rgb(0xF0C05A)},
        {rgb(0x2B1B5A), rgb(0xFF8A3D), rgb(0xFFE9A8), rgb(0x6B3A6E), rgb(0x3E2347), rgb(0x1E1424), rgb(0xFFC15E)},
        {rgb(0x6C8FD0), rgb(0xFFC6A0), rgb(0xFFF4D6), rgb(0x8A86B8), rgb(0x566086), rgb(0x34404F), rgb(0xFF9E7A)},
        {rgb(0x3A5BA0), rgb(0xF2B9C8), rgb(0xFFF0F0), rgb(0x7D6FA6), rgb(0x4C4A7A), rgb(0x2A2A45), rgb(0xFFD27A)},
        {rgb(0x5FA3C8), rgb(0xEDE6C8), rgb(0xFFF8DC), rgb(0x9AA88A), rgb(0x6E8A4E), rgb(0x3F5A2E), rgb(0xE07A3A)},
    };
    return everyday[rng.below(int(std::size(everyday)))];
}

// A ridge line as a sum of sines with random phases; sharper peaks for mountains.
std::vector<float> ridge(int width, Random &rng, float base, float amplitude, bool peaks)
{
    float phases[6], freqs[6];
    for (int k = 0; k < 6; ++k) {
        phases[k] = float(rng.uniform(0, 2 * CV_PI));
        // Each sine has about twice the frequency of the one before, from roughly 1 to 32 waves
        // across the width, and the loop below gives it half the weight. The first ones shape the
        // hills, the last ones roughen them.
        freqs[k] = float((1 << k) * rng.uniform(0.8, 1.3));
    }
    std::vector<float> y(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        const float t = float(x) / width;
        float v = 0, a = 1, total = 0;
        for (int k = 0; k < 6; ++k) {
            float s = std::sin(2.f * float(CV_PI) * freqs[k] * t + phases[k]);
            // Folding the sine keeps it between -1 and 1 but puts a sharp upward point wherever it
            // crosses zero, which turns round hills into peaks.
            if (peaks)
                s = 1.f - 2.f * std::abs(s);
            v += a * s;
            total += a;
            a *= 0.5f;
        }
        // Dividing by the summed weights keeps the line within base plus or minus amplitude. The
        // minus sign is there because y grows downwards, so a positive sum rises in the picture.
        y[size_t(x)] = base - amplitude * v / total;
    }
    return y;
}

// Paints the ground from the line down to the bottom edge, over whatever is there, so layers have
// to be filled from far to near. The line needs one entry per column, and the texture must be a
// float field of the canvas size.
void fillBelow(cv::Mat &canvas, const std::vector<float> &line, const cv::Vec3f &top, const cv::Vec3f &bottom,
               const cv::Mat &texture)
{
    // Row by row, for the cache; each column knows where its ground starts.
    for (int y = 0; y < canvas.rows; ++y) {
        auto *row = canvas.ptr<cv::Vec3f>(y);
        const float *tex = texture.ptr<float>(y);
        for (int x = 0; x < canvas.cols; ++x) {
            const float edge = line[size_t(x)];
            const int start = std::max(0, int(edge));
            if (y < start - 1)
                continue;
            // The fraction of the edge becomes the cover of the row above the ground: an edge at
            // 100.3 starts the solid part at row 100 and gives row 99 70 percent of the top
            // colour. Without it the ridge would show steps.
            if (y == start - 1) { // soft edge against what lies behind
                row[x] = mixColour(row[x], top, 1.f - (edge - float(start)));
                continue;
            }
            // The square root brings the bottom colour in early: a quarter of the way down the mix
            // is already half and half. A texture value of 0.5 leaves the brightness as it is.
            const float t = float(y - start) / float(std::max(1, canvas.rows - start));
            row[x] = mixColour(top, bottom, std::sqrt(t)) * (0.92f + 0.16f * tex[x]);
        }
    }
}

} // namespace

cv::Mat paint(const QString &prompt, double aspectRatio)
{
    // The long side is fixed and the short side follows from the ratio, at least 2 and with its
    // lowest bit cleared to make it even. A long side of 1600 at 16:9 would give 900, and a
    // rounded 901 would also become 900.
    const int longSide = kMaxOutputSide;
    const cv::Size size = aspectRatio >= 1.0
        ? cv::Size(longSide, std::max(2, int(std::lround(longSide / aspectRatio))) & ~1)
        : cv::Size(std::max(2, int(std::lround(longSide * aspectRatio))) & ~1, longSide);
    const std::uint64_t seed = fnv1a(prompt.toUtf8());
    // One generator feeds all the random choices below in sequence, so adding, removing or moving
    // a draw changes everything after it for existing prompts. The noise fields take their own
    // seeds, the hash with a small number mixed in, and do not depend on that order.
    Random rng(seed);
    const Palette pal = choosePalette(prompt, rng);
    // Scale factor, 1 at a long side of 1024 pixels. Lengths and noise sizes are multiplied by it
    // so that the picture keeps its look at other output sizes.
    const double u = std::max(size.width, size.height) / 1024.0;
    // These flags are independent and can combine, but the layers have precedence: a city replaces
    // the middle range and its trees, and water replaces the near ground and with it the flowers.
    const bool water = has(prompt, "ocean|sea|beach|lake|river|water|waves?|island|reflection");
    const bool city = has(prompt, "city|cities|town|skyline|street|buildings?|cyberpunk|urban|tokyo|metropolis");
    const bool forest = has(prompt, "forest|woods|jungle|trees?|pines?");
    const bool flowers = has(prompt, "flowers?|garden|blossoms?|roses?|tulips?|meadow|spring|bloom");
    const bool space = has(prompt, "space|galaxy|cosmos|cosmic|nebula|universe|planet");
    const bool dunes = has(prompt, "desert|dunes?|sahara|sand");
    const bool rain = has(prompt, "rain|rainy|storm|stormy");

    cv::Mat canvas(size, CV_32FC3);
    const float horizon = float(size.height * rng.uniform(0.52, 0.64));

    // Sky with a little large-scale unevenness.
    cv::Mat skyNoise = fractalNoise(size, float(300 * u), 3, seed ^ 1);
    for (int y = 0; y < size.height; ++y) {
        // The power holds the top colour longer: halfway to the horizon the mix is about 0.38
        // instead of 0.5. Below the horizon it stays at 1, a plain base for the layers that cover
        // it.
        const float t = std::pow(ops::clamp01(float(y) / horizon), 1.4f);
        auto *row = canvas.ptr<cv::Vec3f>(y);
        const float *n = skyNoise.ptr<float>(y);
        for (int x = 0; x < size.width; ++x) {
            const float k = ops::clamp01(t + (n[x] - 0.5f) * 0.15f);
            row[x] = pal.skyTop + (pal.skyHorizon - pal.skyTop) * k;
        }
    }
    // Each noise field lives only as long as its layer: several paintings run at once.
    skyNoise.release();
    checkpoint(Stage::Painting, 0.3);

    // The sun or moon with its glow.
    const cv::Point2f sunAt(float(size.width * rng.uniform(0.18, 0.82)), float(horizon * rng.uniform(0.25, 0.7)));
    const float sunRadius = float(size.width * rng.uniform(0.04, 0.08));
    // In space the loop is skipped, but the position and radius above are drawn all the same.
    for (int y = 0; !space && y < int(horizon) + 2 && y < size.height; ++y) {
        auto *row = canvas.ptr<cv::Vec3f>(y);
        for (int x = 0; x < size.width; ++x) {
            const float d = std::hypot(x - sunAt.x, y - sunAt.y) / sunRadius;
            // Distance is measured in sun radii. At the rim the glow is about 0.45 by day and 0.28
            // at night, so the moon keeps a tighter halo.
            const float glow = std::exp(-d * (pal.night ? 0.9f : 0.45f)) * 0.7f;
            row[x] = mixColour(row[x], pal.sun, ops::clamp01(glow));
            if (d < 1.f)
                row[x] = mixColour(row[x], pal.sun, ops::smoothstep(1.f, 0.92f, d));
        }
    }
    if (space) {
        // A nebula: two colours of cloud in the dark sky.
        const cv::Mat nebula = fractalNoise(size, float(350 * u), 4, seed ^ 5);
        const cv::Mat hue = fractalNoise(size, float(500 * u), 2, seed ^ 6);
        for (int y = 0; y < int(horizon); ++y) {
            auto *row = canvas.ptr<cv::Vec3f>(y);
            const float *n = nebula.ptr<float>(y), *h = hue.ptr<float>(y);
            for (int x = 0; x < size.width; ++x) {
                const cv::Vec3f tint = mixColour(pal.accent, rgb(0x3FA0FF), h[x]);
                // Noise below 0.45 leaves the sky clear, and even the thickest cloud covers only
                // 55 percent of it.
                row[x] = mixColour(row[x], tint, ops::smoothstep(0.45f, 0.9f, n[x]) * 0.55f);
            }
        }
    }

    // Clouds in daylight skies.
    if (!pal.night && !space) {
        const cv::Mat clouds = fractalNoise(size, float(220 * u), 4, seed ^ 2);
        const cv::Vec3f cloudColour = mixColour(pal.sun, cv::Vec3f(1, 1, 1), 0.5f);
        for (int y = 0; y < int(horizon); ++y) {
            auto *row = canvas.ptr<cv::Vec3f>(y);
            const float *n = clouds.ptr<float>(y);
            // Clouds thin out towards the horizon: the strongest cover is 0.8 at the top of the
            // picture and 0.24 at the horizon.
            const float fade = 1.f - float(y) / horizon;
            for (int x = 0; x < size.width; ++x)
                row[x] = mixColour(row[x], cloudColour, ops::smoothstep(0.55f, 0.8f, n[x]) * 0.8f * (0.3f + 0.7f * fade));
        }
    }

    // Shared by the ground layers and the water ripples, so it can be released only after the last
    // of them is painted.
    cv::Mat texture = fractalNoise(size, float(40 * u), 3, seed ^ 3);
    const cv::Vec3f haze = pal.skyHorizon;
    // Far and middle ranges fade into the haze.
    const auto far = ridge(size.width, rng, horizon - float(size.height * 0.05), float(size.height * rng.uniform(0.08, 0.16)), !dunes);
    fillBelow(canvas, far, mixColour(pal.far, haze, 0.35f), pal.far, texture);

    // The two vectors run in parallel: entry i of one belongs to entry i of the other, so every
    // push to windows needs a matching push to windowColours.
    std::vector<cv::Rect> windows;
    std::vector<cv::Vec3f> windowColours;
    if (city) {
        // A skyline of dark blocks with a lit rim; their windows come after the brushwork so they stay crisp.
        int x = 0;
        const cv::Vec3f body = mixColour(pal.near, pal.middle, 0.35f);
        while (x < size.width) {
            const int w = int(size.width * rng.uniform(0.06, 0.13));
            const int h = int(size.height * rng.uniform(0.15, 0.45));
            // The block rises h above the horizon and also reaches down to the bottom edge, so no
            // gap shows beneath it. The last block may stick out on the right, hence the clipping.
            const cv::Rect block(x, std::max(0, int(horizon) - h), w, h + int(size.height - horizon));
            const cv::Rect clipped = block & cv::Rect(0, 0, size.width, size.height);
            const float shade = float(rng.uniform(0.8, 1.2));
            cv::rectangle(canvas, clipped, cv::Scalar(body[0] * shade, body[1] * shade, body[2] * shade), cv::FILLED);
            const cv::Vec3f light = rng.uniform() < 0.6 ? pal.accent : pal.sun;
            // Windows sit on a grid of at least 9 pixels, and each place is lit with a chance of
            // 45 percent. All windows of a block share one light colour and differ only in
            // brightness.
            const int step = std::max(9, int(16 * u));
            for (int wy = block.y + step; wy < size.height - step; wy += step)
                for (int wx = block.x + step / 2; wx + step / 2 < block.x + w; wx += step)
                    if (rng.uniform() < 0.45) {
                        windows.emplace_back(wx, wy, std::max(3, step / 2), std::max(4, step / 2));
                        windowColours.push_back(light * float(rng.uniform(0.7, 1.0)));
                    }
            // The lit rim along the roof goes into the same list as the windows, so it too is
            // drawn after the strokes.
            windows.emplace_back(clipped.x, clipped.y, clipped.width, std::max(2, int(3 * u)));
            windowColours.push_back(light);
            x += w + int(size.width * rng.uniform(0.005, 0.03));
        }
    } else {
        const auto middle = ridge(size.width, rng, horizon + float(size.height * 0.02), float(size.height * rng.uniform(0.05, 0.1)), !dunes);
        fillBelow(canvas, middle, mixColour(pal.middle, haze, 0.15f), pal.middle, texture);
        if (forest) {
            const cv::Vec3f tree = mixColour(pal.middle, cv::Vec3f(0, 0, 0), 0.35f);
            for (int i = 0; i < int(70 * u); ++i) {
                const int tx = rng.below(size.width);
                // A tree stands on the middle ridge or up to 5 percent of the height below it,
                // which spreads the forest over the slope instead of lining it up on the crest.
                const int base = int(middle[size_t(tx)]) + rng.below(std::max(1, int(size.height * 0.05)));
                const int th = int(size.height * rng.uniform(0.05, 0.12));
                const int tw = th / 3;
                const cv::Point tri[3] = {{tx, base - th}, {tx - tw, base}, {tx + tw, base}};
                cv::fillConvexPoly(canvas, tri, 3, cv::Scalar(tree[0], tree[1], tree[2]), cv::LINE_AA);
            }
        }
    }

    // Stays empty when there is water; the flowers check for that, since they need this line to
    // stand on.
    std::vector<float> near;
    if (water) {
        // The lower part mirrors the sky, darker and broken into ripples.
        const int top = int(horizon + size.height * 0.04);
        for (int y = top; y < size.height; ++y) {
            // Row y copies the row as far above the shore as y lies below it: with the shore at
            // 600, row 650 reads row 550. Working in place is fine because the loop does not
            // change the rows above the shore.
            const int mirrored = std::clamp(2 * top - y, 0, size.height - 1);
            auto *row = canvas.ptr<cv::Vec3f>(y);
            const auto *src = canvas.ptr<cv::Vec3f>(mirrored);
            const float depth = float(y - top) / std::max(1, size.height - top);
            for (int x = 0; x < size.width; ++x) {
                const float ripple = 0.5f + 0.5f * std::sin(float(y) * 0.35f / float(u) + 6.f * texture.at<float>(y, x));
                // The share of the near colour grows from 25 percent at the shore to 70 percent at
                // the bottom edge, so the reflection fades towards the viewer.
                row[x] = mixColour(src[x] * (0.8f + 0.12f * ripple), pal.near, 0.25f + 0.45f * depth);
            }
        }
    } else {
        near = ridge(size.width, rng, float(size.height * rng.uniform(0.78, 0.86)), float(size.height * 0.05), false);
        fillBelow(canvas, near, mixColour(pal.near, pal.middle, 0.3f), pal.near, texture);
    }

    texture.release();

    // Brushwork: short strokes in the local colour of the picture before them, laid along a slowly
    // turning flow. Colours are taken from an 8-bit copy: a quarter of a float one, and no stroke
    // shows the difference.
    cv::Mat before = toU8(canvas);
    cv::Mat &painted = canvas;
    const NoiseSampler flow(size, float(260 * u), 2, seed ^ 4);
    // The count grows with the square of the scale, as the area does: 9000 strokes at scale 1 and
    // 36000 at scale 2. A city gets a third of that, which leaves more of its straight edges
    // visible.
    const int strokes = int((city ? 3000 : 9000) * u * u);
    checkpoint(Stage::Painting, 0.7);
    for (int i = 0; i < strokes; ++i) {
        const int x = rng.below(size.width), y = rng.below(size.height);
        const cv::Vec3f c = cv::Vec3f(before.at<cv::Vec3b>(y, x)) * (1.f / 255.f) * float(rng.uniform(0.93, 1.07));
        // Noise of 0.5 means a level stroke, and values from 0 to 1 turn it by up to 0.8 radians
        // either way. Strokes above the horizon get a slight extra tilt.
        const double angle = (flow.at(x, y) - 0.5) * 1.6 + (y > horizon ? 0.0 : 0.1);
        const double len = rng.uniform(8, 26) * u;
        // The stroke is centred on the pixel that gave its colour. Its ends may fall outside the
        // picture, where cv::line clips them.
        const cv::Point a(int(x - std::cos(angle) * len / 2), int(y - std::sin(angle) * len / 2));
        const cv::Point b(int(x + std::cos(angle) * len / 2), int(y + std::sin(angle) * len / 2));
        cv::line(painted, a, b, cv::Scalar(c[0], c[1], c[2]), std::max(2, int(rng.uniform(3, 7) * u)), cv::LINE_AA);
    }
    before.release();

    // Small lights and details after the brushwork, so the strokes do not smear them away.
    if ((pal.night || space) && !city) {
        const int stars = int(500 * u * u);
        for (int i = 0; i < stars; ++i) {
            // Stars keep to the upper 90 percent of the sky, clear of the horizon. About one in
            // twelve is drawn larger.
            const cv::Point p(rng.below(size.width), rng.below(std::max(1, int(horizon * 0.9))));
            const float b = float(rng.uniform(0.55, 1.0));
            const int r = rng.uniform() < 0.08 ? int(3 * u) : std::max(1, int(1.5 * u));
            cv::circle(painted, p, r, cv::Scalar(b, b, b * 0.95), cv::FILLED, cv::LINE_AA);
        }
    }
    if (space) { // a ringed planet
        const cv::Point c(int(size.width * rng.uniform(0.2, 0.8)), int(horizon * rng.uniform(0.25, 0.55)));
        const int r = int(size.width * rng.uniform(0.07, 0.12));
        // Discs are drawn from the largest to the smallest, each a little brighter and shifted
        // towards the upper left. In the reverse order the large dark one would cover the rest.
        // The shift is less than the loss in radius, so each disc stays inside the first.
        for (int k = r; k > 0; --k) { // lit from the upper left
            const float t = float(k) / r;
            const cv::Vec3f col = mixColour(pal.accent * 1.15f, pal.accent * 0.35f, t);
            cv::circle(painted, c - cv::Point(int((r - k) * 0.35), int((r - k) * 0.35)), k, cv::Scalar(col[0], col[1], col[2]),
                       cv::FILLED, cv::LINE_AA);
        }
        cv::ellipse(painted, c, cv::Size(int(r * 1.9), int(r * 0.45)), -14, 200, 520,
                    cv::Scalar(pal.sun[0], pal.sun[1], pal.sun[2]), std::max(3, int(7 * u)), cv::LINE_AA);
    }
    for (size_t i = 0; i < windows.size(); ++i)
        cv::rectangle(painted, windows[i], cv::Scalar(windowColours[i][0], windowColours[i][1], windowColours[i][2]), cv::FILLED);
    if (flowers && !near.empty()) {
        for (int i = 0; i < int(160 * u); ++i) {
            const int fx = rng.below(size.width);
            const int top = int(near[size_t(fx)]);
            const int fy = top + rng.below(std::max(1, size.height - top));
            // Flowers lower in the picture count as nearer and grow with it: at 80 percent of the
            // height the petal radius is 7 pixels at scale 1.
            const float depth = float(fy) / size.height;
            const int r = std::max(2, int(depth * 9 * u));
            const cv::Vec3f c = rng.uniform() < 0.5 ? pal.accent : mixColour(pal.sun, rgb(0xFF6FA8), 0.5f);
            for (int petal = 0; petal < 5; ++petal) {
                const double a = petal * 2 * CV_PI / 5;
                cv::circle(painted, cv::Point(fx + int(std::cos(a) * r), fy + int(std::sin(a) * r)), r,
                           cv::Scalar(c[0], c[1], c[2]), cv::FILLED, cv::LINE_AA);
            }
            // Drawn after the five petals, which all reach the centre and would otherwise hide it.
            // The colour is in blue, green, red order, so this is yellow.
            cv::circle(painted, cv::Point(fx, fy), std::max(1, r * 2 / 3), cv::Scalar(0.2, 0.8, 1.0), cv::FILLED, cv::LINE_AA);
        }
    }
    if (rain) {
        for (int i = 0; i < int(500 * u); ++i) {
            const cv::Point a(rng.below(size.width), rng.below(size.height));
            const int len = int(rng.uniform(14, 34) * u);
            // The streak is the colour beneath it mixed with 35 percent light grey, which makes it
            // look translucent. Rain therefore comes after all the other details.
            const cv::Vec3f p = painted.at<cv::Vec3f>(a.y, a.x);
            const cv::Vec3f streak = mixColour(p, cv::Vec3f(0.9f, 0.85f, 0.8f), 0.35f);
            cv::line(painted, a, a + cv::Point(len / 6, len), cv::Scalar(streak[0], streak[1], streak[2]), 1, cv::LINE_AA);
        }
    }

    // The 8-bit picture has to be made before the next line: painted is only another name for
    // canvas, so the release frees the pixels of both.
    cv::Mat out = toU8(painted);
    canvas.release();
    const Treatment t = chooseTreatment(prompt);
    // The strokes already are the brushwork: an oil finish only adds relief, and so does a prompt
    // without style words.
    if (t == Treatment::OilPainting || (t == Treatment::Enhance && !has(prompt, "photo|photograph|photorealistic|realistic")))
        return paintRelief(out);
    return applyTreatment(out, t);
}

} // namespace generate::pipelines
