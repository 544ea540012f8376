// Restyle treatments: each one a fast approximation of a look people recognise, chosen by prompt words.
#include "ImageOps.h"
#include "Pipelines.h"
#include "RunControl.h"

#include <QRegularExpression>
#include <QStringList>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <array>
#include <cmath>

namespace generate::pipelines {

using namespace generate::ops;

namespace {

struct Keywords {
    Treatment treatment;
    const char *pattern; // whole words or phrases, case-insensitive
};

// A prompt usually carries the user's subject plus a style sentence; the style sentence names its
// look several ways ("anime illustration, crisp line art, vibrant cel shading"), so the treatment
// with the most hits wins and the earliest hit breaks ties.
const std::array<Keywords, 8> kKeywords{{
    {Treatment::Watercolour, "watercolou?rs?|aquarelle|washes|wash painting|ink wash|gouache|pastel painting|wet paint"},
    {Treatment::Cartoon, "anime|manga|cartoons?|comic(s| book)?|cel[- ]shad(ed|ing)|line art|illustration|chibi|toon|kawaii|pop art|2d animation"},
    {Treatment::OilPainting, "oil|oil painting|brush ?strokes?|impasto|canvas|renaissance|baroque|classical painting|old masters?|portrait painting|fantasy|concept art|epic|painterly|acrylic"},
    {Treatment::PencilSketch, "pencil|sketch(ed|y)?|charcoal|graphite|drawing|hatching|cross-hatching|ink drawing|line drawing"},
    {Treatment::Cyberpunk, "cyberpunk|neon|synthwave|vaporwave|futuristic|sci-fi|night city|blade runner|cyber"},
    {Treatment::Vintage, "vintage|retro|film|analog(ue)?|polaroid|sepia|old photo|nostalgic|faded|[0-9]{2}s|19[0-9]{2}s|kodachrome|grainy"},
    {Treatment::SoftRender, "3d|3-d|render(ed|ing)?|animated movie|cgi|clay|claymation|toy|figurine|plastic|global illumination|pixar|isometric"},
    {Treatment::Enhance, "photo|photograph|photorealistic|realistic|natural light|35mm|enhance|restore|hdr|sharpen"},
}};

} // namespace

Treatment chooseTreatment(const QString &prompt)
{
    // One set per thread: the request threads match concurrently.
    thread_local const auto patterns = [] {
        std::vector<QRegularExpression> list;
        for (const auto &k : kKeywords)
            list.emplace_back(QStringLiteral("\\b(%1)\\b").arg(QLatin1String(k.pattern)),
                              QRegularExpression::CaseInsensitiveOption);
        return list;
    }();
    Treatment best = Treatment::Enhance;
    int bestHits = 0;
    qsizetype bestFirst = -1;
    for (size_t i = 0; i < kKeywords.size(); ++i) {
        int hits = 0;
        qsizetype first = -1;
        auto it = patterns[i].globalMatch(prompt);
        while (it.hasNext()) {
            const auto m = it.next();
            if (first < 0)
                first = m.capturedStart();
            ++hits;
        }
        if (hits > bestHits || (hits == bestHits && hits > 0 && first < bestFirst)) {
            best = kKeywords[i].treatment;
            bestHits = hits;
            bestFirst = first;
        }
    }
    return best;
}

const char *treatmentName(Treatment treatment)
{
    switch (treatment) {
    case Treatment::Watercolour: return "watercolour";
    case Treatment::Cartoon: return "cartoon";
    case Treatment::OilPainting: return "oil-painting";
    case Treatment::PencilSketch: return "pencil-sketch";
    case Treatment::Cyberpunk: return "cyberpunk";
    case Treatment::Vintage: return "vintage";
    case Treatment::SoftRender: return "soft-3d";
    case Treatment::Enhance: return "enhance";
    }
    return "enhance";
}

namespace {

// Scale factor of effect sizes: treatments are tuned for a 1024-pixel long side.
double unit(const cv::Mat &image)
{
    return std::max(image.cols, image.rows) / 1024.0;
}

cv::Mat bilateralRounds(const cv::Mat &u8, int rounds, int d, double sigmaColor, double sigmaSpace)
{
    cv::Mat a = u8.clone(), b;
    for (int i = 0; i < rounds; ++i) {
        checkpoint();
        cv::bilateralFilter(a, b, d, sigmaColor, sigmaSpace);
        std::swap(a, b);
    }
    return a;
}

// Edge-preserving smoothing at half size, which is four times cheaper and smooths twice as far.
cv::Mat smoothHalf(const cv::Mat &u8, int rounds, double sigmaColor)
{
    const cv::Size half((u8.cols + 1) / 2, (u8.rows + 1) / 2);
    cv::Mat small = resized(u8, half, cv::INTER_AREA);
    small = bilateralRounds(small, rounds, 7, sigmaColor, 5);
    return resized(small, u8.size(), cv::INTER_LINEAR);
}

cv::Mat watercolour(const cv::Mat &src)
{
    const double u = unit(src);
    const cv::Size size = src.size();
    cv::Mat simplified = smoothHalf(src, 3, 45);
    cv::medianBlur(simplified, simplified, 5);

    // Wet edges: sample the washes through a wobbly displacement so borders bleed irregularly.
    const cv::Mat nx = fractalNoise(size, float(40 * u), 3, 101), ny = fractalNoise(size, float(40 * u), 3, 202);
    cv::Mat mapX(size, CV_32F), mapY(size, CV_32F);
    const float reach = float(6 * u);
    for (int y = 0; y < size.height; ++y) {
        auto *mx = mapX.ptr<float>(y);
        auto *my = mapY.ptr<float>(y);
        const float *a = nx.ptr<float>(y), *b = ny.ptr<float>(y);
        for (int x = 0; x < size.width; ++x) {
            mx[x] = x + (a[x] - 0.5f) * 2.f * reach;
            my[x] = y + (b[x] - 0.5f) * 2.f * reach;
        }
    }
    cv::Mat bled;
    cv::remap(simplified, bled, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REFLECT);
    cv::Mat wash = saturation(toFloat(bled), 1.2f);
    cv::GaussianBlur(wash, wash, cv::Size(), 1.2 * u);

    // Pigment pools where washes meet: darken along the washes' own edges.
    const cv::Mat lum = luminance(wash);
    cv::Mat gx, gy, edge;
    cv::Sobel(lum, gx, CV_32F, 1, 0, 3);
    cv::Sobel(lum, gy, CV_32F, 0, 1, 3);
    cv::magnitude(gx, gy, edge);
    cv::GaussianBlur(edge, edge, cv::Size(), 1.0 * u);

    const cv::Mat grain = fractalNoise(size, float(5 * u), 2, 303);
    const cv::Mat blotches = fractalNoise(size, float(90 * u), 3, 404);
    const cv::Mat border = fractalNoise(size, float(60 * u), 3, 505);
    const cv::Mat pencil = lineArt(luminance(toFloat(src)), 1.0 * u, 0.02f, 0.05f);

    cv::Mat out(size, CV_32FC3);
    const float margin = 0.06f;
    for (int y = 0; y < size.height; ++y) {
        const auto *w = wash.ptr<cv::Vec3f>(y);
        const float *e = edge.ptr<float>(y), *g = grain.ptr<float>(y), *bl = blotches.ptr<float>(y);
        const float *bo = border.ptr<float>(y), *pe = pencil.ptr<float>(y), *l = lum.ptr<float>(y);
        auto *o = out.ptr<cv::Vec3f>(y);
        const float fy = std::min(y, size.height - 1 - y) / float(size.height);
        for (int x = 0; x < size.width; ++x) {
            const float fx = std::min(x, size.width - 1 - x) / float(size.width);
            // Paint fades out irregularly towards the paper's edge.
            const float d = std::min(fx, fy) + (bo[x] - 0.5f) * 0.08f;
            const float paint = smoothstep(margin * 0.2f, margin, d);
            const float highlight = smoothstep(0.80f, 0.95f, l[x]); // left as bare paper
            const float density = 0.82f * (1.f + 2.2f * std::min(e[x], 0.35f)) * (0.78f + 0.44f * bl[x])
                                  * (0.88f + 0.24f * g[x]) * (1.f - highlight) * paint;
            const float line = mix(1.f, 0.82f + 0.18f * pe[x], paint);
            const float paper = 0.965f + 0.035f * g[x];
            for (int c = 0; c < 3; ++c) {
                const float pigment = (1.f - w[x][c]) * density;
                o[x][c] = clamp01((1.f - pigment) * paper * line);
            }
            // Warm paper white.
            o[x][0] *= 0.955f;
            o[x][1] *= 0.985f;
        }
    }
    return toU8(out);
}

// Nearest palette colour through a 32x32x32 colour cube lookup.
cv::Mat posterise(const cv::Mat &u8, const cv::Mat &centres)
{
    std::vector<uchar> lut(32 * 32 * 32);
    for (int b = 0; b < 32; ++b)
        for (int g = 0; g < 32; ++g)
            for (int r = 0; r < 32; ++r) {
                const float cb = b * 8 + 4.f, cg = g * 8 + 4.f, cr = r * 8 + 4.f;
                int best = 0;
                float bestD = 1e30f;
                for (int k = 0; k < centres.rows; ++k) {
                    const float *c = centres.ptr<float>(k);
                    const float d = (c[0] - cb) * (c[0] - cb) + (c[1] - cg) * (c[1] - cg) + (c[2] - cr) * (c[2] - cr);
                    if (d < bestD) {
                        bestD = d;
                        best = k;
                    }
                }
                lut[(b << 10) | (g << 5) | r] = uchar(best);
            }
    cv::Mat out(u8.size(), CV_8UC3);
    for (int y = 0; y < u8.rows; ++y) {
        const auto *s = u8.ptr<cv::Vec3b>(y);
        auto *o = out.ptr<cv::Vec3b>(y);
        for (int x = 0; x < u8.cols; ++x) {
            const int k = lut[((s[x][0] >> 3) << 10) | ((s[x][1] >> 3) << 5) | (s[x][2] >> 3)];
            const float *c = centres.ptr<float>(k);
            o[x] = cv::Vec3b(cv::saturate_cast<uchar>(c[0]), cv::saturate_cast<uchar>(c[1]),
                             cv::saturate_cast<uchar>(c[2]));
        }
    }
    return out;
}

// A few representative colours, clustered in Lab so skin and grey walls do not merge.
cv::Mat paletteOf(const cv::Mat &u8, int colours)
{
    cv::Mat sample = resized(u8, cv::Size(96, std::max(1, 96 * u8.rows / std::max(1, u8.cols))), cv::INTER_AREA);
    cv::Mat lab;
    cv::cvtColor(sample, lab, cv::COLOR_BGR2Lab);
    cv::Mat data = lab.reshape(1, int(lab.total()));
    data.convertTo(data, CV_32F);
    cv::Mat labels, centres;
    // kmeans draws from the thread's generator: fix it so the same picture gives the same palette.
    cv::theRNG().state = 0x5EEDC0FFEEULL;
    cv::kmeans(data, std::min(colours, data.rows), labels,
               cv::TermCriteria(cv::TermCriteria::EPS | cv::TermCriteria::COUNT, 12, 0.5), 2, cv::KMEANS_PP_CENTERS,
               centres);
    cv::Mat centresLab;
    centres.convertTo(centresLab, CV_8U);
    cv::Mat centresBgr;
    cv::cvtColor(centresLab.reshape(3, centres.rows), centresBgr, cv::COLOR_Lab2BGR);
    centresBgr.convertTo(centresBgr, CV_32F);
    return centresBgr.reshape(1, centres.rows);
}

cv::Mat cartoon(const cv::Mat &src)
{
    const double u = unit(src);
    cv::Mat smooth = smoothHalf(src, 4, 35);

    // Flat cel colours: a small palette from the picture, made brighter and more vivid.
    cv::Mat centres = paletteOf(smooth, 18);
    cv::Mat asImage = centres.reshape(3, centres.rows);
    cv::Mat vivid = saturation(asImage / 255.f, 1.5f);
    vivid = vivid * 1.05f + cv::Scalar::all(0.03);
    cv::Mat boosted = vivid.reshape(1, centres.rows) * 255.f;
    cv::Mat flat = posterise(smooth, boosted);
    cv::medianBlur(flat, flat, 5);

    // Ink lines from the smoothed picture, so texture does not turn into scribbles.
    const cv::Mat lum = luminance(toFloat(smooth));
    const cv::Mat lines = lineArt(lum, 1.2 * u, 0.005f, 0.012f);
    cv::Mat out = toFloat(flat);
    const cv::Mat ink = gray3(lines);
    out = out.mul(ink * 0.9f + cv::Scalar::all(0.1));
    return toU8(out);
}

// Generalised Kuwahara: each pixel takes the mean of the calmest of its four quadrants.
cv::Mat kuwahara(const cv::Mat &f3, int radius)
{
    const cv::Mat lum = luminance(f3);
    const cv::Mat lum2 = lum.mul(lum);
    const cv::Size k(radius + 1, radius + 1);
    const cv::Point anchors[4] = {{radius, radius}, {0, radius}, {radius, 0}, {0, 0}};
    cv::Mat best = cv::Mat::zeros(f3.size(), CV_32FC3);
    cv::Mat bestVar(f3.size(), CV_32F, cv::Scalar(1e9));
    for (const cv::Point &a : anchors) {
        cv::Mat mean, m1, m2;
        cv::boxFilter(f3, mean, -1, k, a, true, cv::BORDER_REFLECT);
        cv::boxFilter(lum, m1, -1, k, a, true, cv::BORDER_REFLECT);
        cv::boxFilter(lum2, m2, -1, k, a, true, cv::BORDER_REFLECT);
        const cv::Mat var = m2 - m1.mul(m1);
        const cv::Mat better = var < bestVar;
        mean.copyTo(best, better);
        var.copyTo(bestVar, better);
    }
    return best;
}

} // namespace

// Paint relief along the picture's edges, lit from the upper left, on a canvas weave. Works from the
// 8-bit picture row by row: of full-size fields only the relief and the weave are kept.
cv::Mat paintRelief(const cv::Mat &src)
{
    const double u = unit(src);
    // The relief is made at a 1024-pixel scale and enlarged: strokes grow with the picture, and the
    // orientation and streak work costs the same for every size.
    const double scale = std::max(1.0, u);
    const cv::Size work(std::max(1, int(std::lround(src.cols / scale))), std::max(1, int(std::lround(src.rows / scale))));
    cv::Mat lumSmall;
    {
        cv::Mat lum(src.size(), CV_32F);
        for (int y = 0; y < src.rows; ++y) {
            const auto *c = src.ptr<cv::Vec3b>(y);
            auto *l = lum.ptr<float>(y);
            for (int x = 0; x < src.cols; ++x)
                l[x] = (0.114f * c[x][0] + 0.587f * c[x][1] + 0.299f * c[x][2]) * (1.f / 255.f);
        }
        lumSmall = resized(lum, work, cv::INTER_AREA);
    }
    // Strokes follow the edges: streak direction is across the local gradient.
    const cv::Mat angle = edgeOrientation(lumSmall, 4.0 * u / scale);
    lumSmall.release();
    const int bins = 8;
    cv::Mat bin(work, CV_8U);
    for (int y = 0; y < work.height; ++y) {
        const float *a = angle.ptr<float>(y);
        auto *b = bin.ptr<uchar>(y);
        for (int x = 0; x < work.width; ++x) {
            double along = a[x] + CV_PI / 2; // stroke direction
            along = std::fmod(along + 2 * CV_PI, CV_PI);
            b[x] = uchar(int(std::lround(along / CV_PI * bins)) % bins);
        }
    }
    cv::Mat height = directionalStrokes(work, bin, bins, std::max(7, int(20 * u / scale)), 909);
    cv::GaussianBlur(height, height, cv::Size(), 0.8 * u / scale);
    height = resized(height, src.size(), cv::INTER_LINEAR);

    const cv::Mat canvas = valueNoise(src.size(), 2.0f, 1212);
    cv::Mat out(src.size(), CV_8UC3);
    // The light falls along the sum of the relief's x and y slopes (3x3 Sobel kernels, borders
    // mirrored without repeating the edge), worked out on the neighbouring rows as they come.
    const float slope = float(0.16 / scale);
    const int last = src.cols - 1;
    for (int y = 0; y < src.rows; ++y) {
        const auto *c = src.ptr<cv::Vec3b>(y);
        const float *h = height.ptr<float>(y);
        const float *up = height.ptr<float>(src.rows > 1 ? (y > 0 ? y - 1 : 1) : 0);
        const float *down = height.ptr<float>(src.rows > 1 ? (y < src.rows - 1 ? y + 1 : y - 1) : 0);
        const float *weaveNoise = canvas.ptr<float>(y);
        auto *o = out.ptr<cv::Vec3b>(y);
        for (int x = 0; x < src.cols; ++x) {
            const int l = last > 0 ? (x > 0 ? x - 1 : 1) : 0, r = last > 0 ? (x < last ? x + 1 : x - 1) : 0;
            const float gx = (up[r] - up[l]) + 2.f * (h[r] - h[l]) + (down[r] - down[l]);
            const float gy = (down[l] - up[l]) + 2.f * (down[x] - up[x]) + (down[r] - up[r]);
            const float shade = -(gx + gy) * slope;
            const float relief = 0.94f + 0.12f * h[x];
            const float weave = 0.985f + 0.03f * weaveNoise[x];
            float v[3];
            for (int ch = 0; ch < 3; ++ch)
                v[ch] = clamp01(float(c[x][ch]) * (1.f / 255.f) * relief * weave + shade);
            // Slightly warm varnish.
            v[0] *= 0.95f;
            v[2] = clamp01(v[2] * 1.02f);
            o[x] = cv::Vec3b(cv::saturate_cast<uchar>(v[0] * 255.f), cv::saturate_cast<uchar>(v[1] * 255.f),
                             cv::saturate_cast<uchar>(v[2] * 255.f));
        }
    }
    return out;
}

namespace {

cv::Mat oilPainting(const cv::Mat &src)
{
    const double u = unit(src);
    cv::Mat f = toFloat(src);
    f = kuwahara(f, std::max(2, int(std::lround(5 * u))));
    f = kuwahara(f, std::max(2, int(std::lround(3 * u))));
    f = saturation(f, 1.25f);
    return paintRelief(toU8(f));
}

cv::Mat pencilSketch(const cv::Mat &src)
{
    const double u = unit(src);
    const cv::Size size = src.size();
    cv::Mat lum = luminance(toFloat(src));
    // Colour dodge of the picture over its blurred negative: the classic graphite look.
    cv::Mat blurred;
    cv::GaussianBlur(1.f - lum, blurred, cv::Size(), 10 * u);
    cv::Mat dodge(size, CV_32F);
    for (int y = 0; y < size.height; ++y) {
        const float *l = lum.ptr<float>(y), *b = blurred.ptr<float>(y);
        auto *d = dodge.ptr<float>(y);
        for (int x = 0; x < size.width; ++x)
            d[x] = clamp01(l[x] / std::max(1e-3f, 1.f - b[x]));
    }
    cv::pow(dodge, 1.7, dodge);

    // Hatching in the darker tones: one direction for the mid-tones, crossed in the shadows.
    cv::Mat tone;
    cv::GaussianBlur(lum, tone, cv::Size(), 3 * u);
    const int len = std::max(7, int(22 * u));
    const cv::Mat diag1 = directionalStrokes(size, cv::Mat(size, CV_8U, cv::Scalar(1)), 4, len, 77);
    const cv::Mat diag2 = directionalStrokes(size, cv::Mat(size, CV_8U, cv::Scalar(3)), 4, len, 78);
    const cv::Mat outline = lineArt(lum, 0.9 * u, 0.015f, 0.04f);
    const cv::Mat paper = fractalNoise(size, float(4 * u), 2, 79);

    cv::Mat out(size, CV_32FC3);
    for (int y = 0; y < size.height; ++y) {
        const float *d = dodge.ptr<float>(y), *t = tone.ptr<float>(y), *h1 = diag1.ptr<float>(y);
        const float *h2 = diag2.ptr<float>(y), *ol = outline.ptr<float>(y), *p = paper.ptr<float>(y);
        auto *o = out.ptr<cv::Vec3f>(y);
        for (int x = 0; x < size.width; ++x) {
            const float dark = 1.f - t[x];
            float v = d[x];
            v *= 1.f - 0.45f * smoothstep(0.35f, 0.75f, dark) * smoothstep(0.45f, 0.75f, h1[x]);
            v *= 1.f - 0.45f * smoothstep(0.6f, 0.9f, dark) * smoothstep(0.45f, 0.75f, h2[x]);
            v *= 0.35f + 0.65f * ol[x];
            v = 0.1f + 0.9f * v * (0.96f + 0.04f * p[x]); // graphite never reaches black
            // Graphite is a cool grey on warm paper.
            o[x] = cv::Vec3f(clamp01(v * 0.95f + 0.02f), clamp01(v * 0.97f + 0.01f), clamp01(v * 0.985f));
        }
    }
    return toU8(out);
}

cv::Mat cyberpunk(const cv::Mat &src)
{
    const double u = unit(src);
    const cv::Size size = src.size();
    cv::Mat f = saturation(toFloat(src), 1.35f);
    const cv::Mat lum = luminance(f);

    // Neon bloom from the bright parts, computed small.
    cv::Mat bright;
    cv::threshold(lum, bright, 0.78, 0, cv::THRESH_TOZERO);
    cv::Mat glowSmall = resized(bright, cv::Size(size.width / 4 + 1, size.height / 4 + 1), cv::INTER_AREA);
    cv::GaussianBlur(glowSmall, glowSmall, cv::Size(), 5 * u);
    const cv::Mat glow = resized(glowSmall, size, cv::INTER_LINEAR);
    const cv::Mat vig = vignette(size, 0.6f);
    const int shift = std::max(1, int(std::lround(2 * u)));
    const int scanEvery = std::max(2, int(3 * u));

    // Colour balance: night-dark, shadows and mid-tones pushed to teal, highlights to hot pink; neon
    // light falling in cyan from the left and magenta from the right.
    const cv::Vec3f shadowShift(0.22f, 0.12f, -0.14f), highlightShift(0.10f, -0.08f, 0.16f);
    const cv::Vec3f glowColour(1.0f, 0.35f, 0.9f), cyanLight(1.0f, 0.85f, 0.05f), pinkLight(0.75f, 0.1f, 1.0f);
    cv::Mat out(size, CV_32FC3);
    for (int y = 0; y < size.height; ++y) {
        const auto *row = f.ptr<cv::Vec3f>(y);
        const float *l = lum.ptr<float>(y), *g = glow.ptr<float>(y), *v = vig.ptr<float>(y);
        auto *o = out.ptr<cv::Vec3f>(y);
        const float scan = (y % scanEvery) == 0 ? 0.9f : 1.f;
        for (int x = 0; x < size.width; ++x) {
            // Red and blue slightly apart, as through a cheap lens.
            const float r = row[std::min(size.width - 1, x + shift)][2];
            const float b = row[std::max(0, x - shift)][0];
            const cv::Vec3f c(b, row[x][1], r);
            const float shadow = 1.f - smoothstep(0.2f, 0.85f, l[x]);
            const float high = smoothstep(0.7f, 1.0f, l[x]);
            const float side = float(x) / float(size.width);
            for (int ch = 0; ch < 3; ++ch) {
                float val = std::pow(c[ch], 1.35f) * 0.9f;
                val += shadow * shadowShift[ch] * (0.3f + val) + high * highlightShift[ch];
                const float neon = mix(cyanLight[ch], pinkLight[ch], smoothstep(0.2f, 0.8f, side));
                val = 1.f - (1.f - val) * (1.f - 0.22f * neon * (1.f - l[x]));
                val += g[x] * mix(neon, glowColour[ch], 0.5f) * 0.8f;
                o[x][ch] = clamp01(val * v[x] * scan);
            }
        }
    }
    return toU8(out);
}

cv::Mat vintage(const cv::Mat &src)
{
    const double u = unit(src);
    const cv::Size size = src.size();
    cv::Mat f = saturation(toFloat(src), 0.62f);
    cv::GaussianBlur(f, f, cv::Size(), 0.8 * u);
    const cv::Mat vig = vignette(size, 0.6f);
    // Film grain clumps: noise a little larger than a pixel.
    const cv::Mat grain = valueNoise(size, float(std::max(1.2, 1.6 * u)), 4242);
    // A light leak from one corner.
    cv::Mat leak(size, CV_32F);
    for (int y = 0; y < size.height; ++y) {
        auto *row = leak.ptr<float>(y);
        for (int x = 0; x < size.width; ++x) {
            const float dx = float(size.width - x) / size.width, dy = float(y) / size.height;
            row[x] = std::exp(-(dx * dx + dy * dy) * 5.f);
        }
    }
    const int frame = std::max(6, int(std::lround(std::min(size.width, size.height) * 0.035)));
    const float corner = float(frame) * 1.2f;

    cv::Mat out(size, CV_32FC3);
    for (int y = 0; y < size.height; ++y) {
        const auto *c = f.ptr<cv::Vec3f>(y);
        const float *v = vig.ptr<float>(y), *g = grain.ptr<float>(y), *lk = leak.ptr<float>(y);
        auto *o = out.ptr<cv::Vec3f>(y);
        for (int x = 0; x < size.width; ++x) {
            // Faded curves: lifted blacks, dimmed whites, warm highlights and green-blue shadows.
            const float b = 0.10f + 0.74f * c[x][0];
            const float gch = 0.07f + 0.83f * c[x][1];
            const float r = 0.06f + 0.90f * std::pow(c[x][2], 0.9f);
            cv::Vec3f col(b, gch, r);
            // Sepia toward the mid-tones.
            const float l = 0.114f * b + 0.587f * gch + 0.299f * r;
            const cv::Vec3f sepia(l * 0.78f, l * 0.95f, l * 1.12f);
            col = col * 0.7f + sepia * 0.3f;
            for (int ch = 0; ch < 3; ++ch) {
                float val = col[ch] * v[x] + (g[x] - 0.5f) * 0.09f;
                const float leakColour = ch == 2 ? 1.f : (ch == 1 ? 0.45f : 0.1f);
                val = 1.f - (1.f - val) * (1.f - lk[x] * leakColour * 0.55f); // screen
                o[x][ch] = clamp01(val);
            }
            // A cream print border with rounded corners.
            const float ex = float(std::min(x, size.width - 1 - x)), ey = float(std::min(y, size.height - 1 - y));
            bool inBorder = ex < frame || ey < frame;
            if (!inBorder && ex < frame + corner && ey < frame + corner) {
                const float ddx = frame + corner - ex, ddy = frame + corner - ey;
                inBorder = ddx * ddx + ddy * ddy > corner * corner;
            }
            if (inBorder)
                o[x] = cv::Vec3f(0.86f, 0.93f, 0.96f) * (0.97f + 0.03f * g[x]);
        }
    }
    return toU8(out);
}

cv::Mat softRender(const cv::Mat &src)
{
    const double u = unit(src);
    const cv::Size size = src.size();
    // Plastic-smooth surfaces, then volume from a large-radius local contrast and a soft glow.
    cv::Mat smooth = smoothHalf(src, 5, 28);
    cv::Mat f = saturation(toFloat(smooth), 1.4f);
    const cv::Size quarter(size.width / 4 + 1, size.height / 4 + 1);
    cv::Mat broad = resized(f, quarter, cv::INTER_AREA);
    cv::GaussianBlur(broad, broad, cv::Size(), 8 * u);
    broad = resized(broad, size, cv::INTER_LINEAR);

    // Toon-ish shading: luminance eased into broad soft bands.
    const cv::Mat lum = luminance(f);
    cv::Mat bands(size, CV_32F);
    for (int y = 0; y < size.height; ++y) {
        const float *l = lum.ptr<float>(y);
        auto *b = bands.ptr<float>(y);
        for (int x = 0; x < size.width; ++x) {
            const float steps = 6.f;
            const float q = std::floor(l[x] * steps);
            const float frac = l[x] * steps - q;
            b[x] = (q + smoothstep(0.3f, 0.7f, frac)) / steps;
        }
    }
    const cv::Mat vig = vignette(size, 0.25f);
    // A shallow depth of field, sharp in the middle and soft towards the edges, as renders of
    // small scenes are framed.
    const cv::Mat focus = vignette(size, 1.0f, 0.8f);
    cv::Mat out(size, CV_32FC3);
    for (int y = 0; y < size.height; ++y) {
        const auto *c = f.ptr<cv::Vec3f>(y);
        const auto *br = broad.ptr<cv::Vec3f>(y);
        const float *l = lum.ptr<float>(y), *b = bands.ptr<float>(y), *v = vig.ptr<float>(y);
        auto *o = out.ptr<cv::Vec3f>(y);
        for (int x = 0; x < size.width; ++x) {
            const float scale = l[x] > 1e-3f ? mix(1.f, b[x] / l[x], 0.55f) : 1.f;
            for (int ch = 0; ch < 3; ++ch) {
                float val = c[x][ch] * scale;
                val += (val - br[x][ch]) * 0.3f;                   // volume
                val = val + (1.f - val) * 0.14f * br[x][ch];       // bounce light lifts the shadows
                val = 1.f - (1.f - val) * (1.f - 0.22f * br[x][ch] * br[x][ch]); // soft glow
                o[x][ch] = clamp01(val * (0.9f + 0.1f * v[x]) * 1.03f);
            }
        }
    }
    cv::Mat soft = resized(out, quarter, cv::INTER_AREA);
    cv::GaussianBlur(soft, soft, cv::Size(), 2.5 * u);
    soft = resized(soft, size, cv::INTER_LINEAR);
    for (int y = 0; y < size.height; ++y) {
        auto *o = out.ptr<cv::Vec3f>(y);
        const auto *s = soft.ptr<cv::Vec3f>(y);
        const float *fo = focus.ptr<float>(y);
        for (int x = 0; x < size.width; ++x) {
            const float t = smoothstep(0.85f, 0.2f, fo[x]) * 0.9f;
            o[x] = o[x] + (s[x] - o[x]) * t;
        }
    }
    return toU8(out);
}

cv::Mat enhance(const cv::Mat &src)
{
    const double u = unit(src);
    // Half-strength grey-world white balance.
    const cv::Scalar mean = cv::mean(src);
    const double grey = (mean[0] + mean[1] + mean[2]) / 3.0;
    cv::Mat balanced;
    src.convertTo(balanced, CV_32FC3, 1.0 / 255.0);
    std::vector<cv::Mat> ch;
    cv::split(balanced, ch);
    for (int c = 0; c < 3; ++c)
        ch[size_t(c)] *= float(1.0 + 0.5 * (grey / std::max(1.0, mean[c]) - 1.0));
    cv::merge(ch, balanced);

    // Local contrast on lightness only.
    cv::Mat u8 = toU8(balanced), lab;
    cv::cvtColor(u8, lab, cv::COLOR_BGR2Lab);
    std::vector<cv::Mat> labCh;
    cv::split(lab, labCh);
    cv::Mat equalised;
    cv::createCLAHE(2.0, cv::Size(8, 8))->apply(labCh[0], equalised);
    cv::addWeighted(labCh[0], 0.4, equalised, 0.6, 0, labCh[0]);
    cv::merge(labCh, lab);
    cv::cvtColor(lab, u8, cv::COLOR_Lab2BGR);

    cv::Mat f = saturation(toFloat(u8), 1.12f);
    cv::Mat blur;
    cv::GaussianBlur(f, blur, cv::Size(), 1.2 * u);
    cv::addWeighted(f, 1.6, blur, -0.6, 0, f);
    return toU8(f);
}

} // namespace

cv::Mat applyTreatment(const cv::Mat &image, Treatment treatment)
{
    switch (treatment) {
    case Treatment::Watercolour: return watercolour(image);
    case Treatment::Cartoon: return cartoon(image);
    case Treatment::OilPainting: return oilPainting(image);
    case Treatment::PencilSketch: return pencilSketch(image);
    case Treatment::Cyberpunk: return cyberpunk(image);
    case Treatment::Vintage: return vintage(image);
    case Treatment::SoftRender: return softRender(image);
    case Treatment::Enhance: return enhance(image);
    }
    return enhance(image);
}

} // namespace generate::pipelines
