/*
 * Converts pictures between 8-bit and [0, 1] float, makes seeded noise fields and shading masks,
 * finds edges, and crops, pads and tiles 8-bit photos. The functions keep no state between calls:
 * a random field depends only on its arguments, so the same seed gives the same picture again.
 * fractalNoise() sums fields from valueNoise(), and NoiseSampler keeps a reduced fractalNoise()
 * field to read single points from. compose() builds on resized(), padToAspect() and
 * fitLongSide(). Several geometry functions hand back the input itself when there is nothing to
 * change, so the result may share its pixels with the caller's picture.
 */
#include "ImageOps.h"

#include <opencv2/imgproc.hpp>
#include <algorithm>
#include <cmath>

namespace generate::ops {

namespace {
const cv::Scalar kFrameColour(236, 242, 245); // warm off-white, BGR
// Samples per finest noise cell below which a field is made at full size; cubic enlargement of a
// field sampled this densely cannot be told from the field itself.
constexpr float kNoiseSamplesPerCell = 6.f;
}

cv::Mat toFloat(const cv::Mat &u8)
{
    cv::Mat f;
    u8.convertTo(f, CV_32F, 1.0 / 255.0);
    return f;
}

// convertTo() rounds and saturates, so values pushed outside [0, 1] by earlier steps are clipped
// here: 1.2 becomes 306 and is stored as 255.
cv::Mat toU8(const cv::Mat &f)
{
    cv::Mat u;
    f.convertTo(u, CV_8U, 255.0);
    return u;
}

// The weights follow BGR channel order and add up to 1, so white stays at 1.
cv::Mat luminance(const cv::Mat &f3)
{
    cv::Mat l;
    cv::transform(f3, l, cv::Matx13f(0.114f, 0.587f, 0.299f));
    return l;
}

cv::Mat gray3(const cv::Mat &f1)
{
    cv::Mat out;
    cv::merge(std::vector<cv::Mat>{f1, f1, f1}, out);
    return out;
}

// Blends between the picture and its own grey version. Above 1 the grey gets a negative weight,
// 1.5 giving 1.5 * colour - 0.5 * grey, so results can leave [0, 1] until they are clipped.
cv::Mat saturation(const cv::Mat &f3, float amount)
{
    const cv::Mat g = gray3(luminance(f3));
    cv::Mat out;
    cv::addWeighted(f3, amount, g, 1.0f - amount, 0.0, out);
    return out;
}

cv::Mat resized(const cv::Mat &image, cv::Size size, int interpolation)
{
    // A clone even when the size already fits, so writing to the result cannot change the input.
    if (image.size() == size)
        return image.clone();
    cv::Mat out;
    cv::resize(image, out, size, 0, 0, interpolation);
    return out;
}

cv::Mat valueNoise(cv::Size size, float cell, std::uint64_t seed)
{
    // Two spare cells leave room for the shifted crop below. Width 100 with cell 30 gives 4 + 2 =
    // 6 grid columns, enlarged to 180 pixels, from which 100 are taken starting at 15.
    const int gw = std::max(2, int(std::ceil(size.width / cell)) + 2);
    const int gh = std::max(2, int(std::ceil(size.height / cell)) + 2);
    cv::Mat grid(gh, gw, CV_32F);
    Random rng(seed);
    for (int y = 0; y < gh; ++y) {
        auto *row = grid.ptr<float>(y);
        for (int x = 0; x < gw; ++x)
            row[x] = float(rng.uniform());
    }
    // Cubic interpolation of the grid, cropped so cell borders do not line up with the picture's. The
    // crop is a view: a copy would cost a second field.
    cv::Mat big;
    cv::resize(grid, big, cv::Size(int(gw * cell), int(gh * cell)), 0, 0, cv::INTER_CUBIC);
    const int ox = std::min(big.cols - size.width, int(cell / 2));
    const int oy = std::min(big.rows - size.height, int(cell / 2));
    cv::Mat out = big(cv::Rect(std::max(0, ox), std::max(0, oy), size.width, size.height));
    // Cubic interpolation overshoots the grid values, so the field is clamped back, in place
    // through the view.
    cv::min(out, 1.0, out);
    cv::max(out, 0.0, out);
    return out;
}

cv::Mat fractalNoise(cv::Size size, float cell, int octaves, std::uint64_t seed)
{
    // A field whose finest octave spans many pixels is made at a fraction of the size and enlarged:
    // the same noise, without interpolating every octave at full size.
    const float finest = std::max(1.5f, cell / float(1 << std::max(0, octaves - 1)));
    // Cell 96 with 3 octaves has a finest cell of 24, so reduce is 4 and the field is made at a
    // quarter of the size with cell 24. There the finest cell is 6 and reduce is 1: the call
    // recurses at most once, since the reduced finest cell stays below 9 pixels.
    const int reduce = int(finest / kNoiseSamplesPerCell);
    if (reduce >= 2) {
        const cv::Size small((size.width + reduce - 1) / reduce, (size.height + reduce - 1) / reduce);
        cv::Mat field = fractalNoise(small, cell / float(reduce), octaves, seed), out;
        cv::resize(field, out, size, 0, 0, cv::INTER_CUBIC);
        cv::min(out, 1.0, out);
        cv::max(out, 0.0, out);
        return out;
    }
    cv::Mat sum = cv::Mat::zeros(size, CV_32F);
    float amplitude = 1.f, total = 0.f;
    for (int o = 0; o < octaves; ++o) {
        // Each octave halves the cell and the weight. Cells stop shrinking at 1.5 pixels, the same
        // floor as in `finest` above.
        const float c = std::max(1.5f, cell / float(1 << o));
        // Every octave gets its own seed; with a shared one the octaves would draw the same random
        // sequence and their grids would be correlated.
        cv::scaleAdd(valueNoise(size, c, seed * 31 + std::uint64_t(o) * 7919), amplitude, sum, sum);
        total += amplitude;
        amplitude *= 0.5f;
    }
    // Stretch the middle-heavy sum back over [0, 1].
    double lo, hi;
    cv::minMaxLoc(sum, &lo, &hi);
    // A nearly flat field has no range to stretch and would divide by almost zero, so it is only
    // divided by the sum of the weights.
    if (hi - lo > 1e-6 * total)
        sum.convertTo(sum, -1, 1.0 / (hi - lo), -lo / (hi - lo));
    else
        sum /= total;
    return sum;
}

NoiseSampler::NoiseSampler(cv::Size size, float cell, int octaves, std::uint64_t seed)
{
    const float finest = std::max(1.5f, cell / float(1 << std::max(0, octaves - 1)));
    // The same reduction as in fractalNoise(), done here so that the small field is kept instead
    // of being enlarged. With the cell divided too, the call below does not reduce a second time.
    const int reduce = std::max(1, int(finest / kNoiseSamplesPerCell));
    const cv::Size small((size.width + reduce - 1) / reduce, (size.height + reduce - 1) / reduce);
    m_field = fractalNoise(small, cell / float(reduce), octaves, seed);
    m_sx = float(small.width) / float(std::max(1, size.width));
    m_sy = float(small.height) / float(std::max(1, size.height));
}

float NoiseSampler::at(int x, int y) const
{
    // Pixel centres map as in cv::resize; bilinear between the four nearest samples.
    const float fx = std::clamp((float(x) + 0.5f) * m_sx - 0.5f, 0.f, float(m_field.cols - 1));
    const float fy = std::clamp((float(y) + 0.5f) * m_sy - 0.5f, 0.f, float(m_field.rows - 1));
    const int x0 = int(fx), y0 = int(fy);
    const int x1 = std::min(x0 + 1, m_field.cols - 1), y1 = std::min(y0 + 1, m_field.rows - 1);
    const float tx = fx - float(x0), ty = fy - float(y0);
    const float *r0 = m_field.ptr<float>(y0), *r1 = m_field.ptr<float>(y1);
    return mix(mix(r0[x0], r0[x1], tx), mix(r1[x0], r1[x1], tx), ty);
}

cv::Mat vignette(cv::Size size, float strength, float roundness)
{
    cv::Mat v(size, CV_32F);
    const float cx = 0.5f * (size.width - 1), cy = 0.5f * (size.height - 1);
    // Only values below 1 have an effect: they shrink the horizontal distance, so a 600x800
    // picture at roundness 1 darkens less towards its left and right sides.
    const float aspect = roundness * float(size.width) / float(size.height);
    for (int y = 0; y < size.height; ++y) {
        auto *row = v.ptr<float>(y);
        const float dy = (y - cy) / cy;
        for (int x = 0; x < size.width; ++x) {
            const float dx = (x - cx) / cx;
            // Distances run from 0 in the middle to 1 at the edge. Dividing by 1.2 puts the middle
            // of the top edge at 0.83, still partly bright, while a corner at 1.41 / 1.2 is
            // clamped to 1 and gets the full strength.
            float d = std::sqrt(dx * dx * (aspect > 1.f ? 1.f : aspect) + dy * dy) / 1.2f;
            d = clamp01(d);
            row[x] = 1.f - strength * smoothstep(0.35f, 1.0f, d);
        }
    }
    return v;
}

cv::Mat edgeOrientation(const cv::Mat &lum, double sigma)
{
    cv::Mat gx, gy;
    cv::Sobel(lum, gx, CV_32F, 1, 0, 3);
    cv::Sobel(lum, gy, CV_32F, 0, 1, 3);
    // Products of the gradients are blurred, not the gradients themselves: the two sides of a thin
    // line have opposite gradients that would cancel, while their squares add up. The halved atan2
    // then gives an angle within ±π/2, and 0 where the picture is flat.
    cv::Mat jxx = gx.mul(gx), jyy = gy.mul(gy), jxy = gx.mul(gy);
    cv::GaussianBlur(jxx, jxx, cv::Size(), sigma);
    cv::GaussianBlur(jyy, jyy, cv::Size(), sigma);
    cv::GaussianBlur(jxy, jxy, cv::Size(), sigma);
    cv::Mat angle(lum.size(), CV_32F);
    for (int y = 0; y < lum.rows; ++y) {
        const float *a = jxx.ptr<float>(y), *b = jyy.ptr<float>(y), *c = jxy.ptr<float>(y);
        auto *o = angle.ptr<float>(y);
        for (int x = 0; x < lum.cols; ++x)
            o[x] = 0.5f * std::atan2(2.f * c[x], a[x] - b[x]);
    }
    return angle;
}

cv::Mat directionalStrokes(cv::Size size, const cv::Mat &bin, int bins, int length, std::uint64_t seed)
{
    // One streaked noise field (bristle-wide grains smeared along x), turned to each bin's direction.
    const int side = int(std::ceil(std::hypot(size.width, size.height))) + 2 * length;
    const int grain = 3;
    cv::Mat coarse(side / grain + 1, side / grain + 1, CV_32F);
    Random rng(seed);
    for (int y = 0; y < coarse.rows; ++y) {
        auto *row = coarse.ptr<float>(y);
        for (int x = 0; x < coarse.cols; ++x)
            row[x] = float(rng.uniform());
    }
    cv::Mat streaks;
    cv::resize(coarse, streaks, cv::Size(side, side), 0, 0, cv::INTER_LINEAR);
    cv::blur(streaks, streaks, cv::Size(length, 1));
    // Averaging along x pulls the grains towards the middle value, so the contrast is stretched
    // back.
    cv::normalize(streaks, streaks, 0.0, 1.0, cv::NORM_MINMAX);

    // Pixels whose bin lies outside 0 to bins - 1 keep this neutral 0.5.
    cv::Mat out(size, CV_32F, cv::Scalar(0.5));
    const cv::Point2f centre(side / 2.f, side / 2.f);
    for (int b = 0; b < bins; ++b) {
        if (cv::countNonZero(bin == b) == 0)
            continue;
        // The bins share half a turn, because a streak looks the same turned by 180 degrees: bin 2
        // of 8 runs at 45 degrees, measured with y pointing down. The shift below moves the
        // square's centre onto the picture's centre.
        cv::Mat rot = cv::getRotationMatrix2D(centre, -180.0 * b / bins, 1.0);
        rot.at<double>(0, 2) -= (side - size.width) / 2.0;
        rot.at<double>(1, 2) -= (side - size.height) / 2.0;
        cv::Mat turned;
        cv::warpAffine(streaks, turned, rot, size, cv::INTER_LINEAR, cv::BORDER_REFLECT);
        turned.copyTo(out, bin == b);
    }
    return out;
}

cv::Mat lineArt(const cv::Mat &lum, double sigma, float threshold, float softness)
{
    cv::Mat g1, g2;
    cv::GaussianBlur(lum, g1, cv::Size(), sigma);
    cv::GaussianBlur(lum, g2, cv::Size(), sigma * 1.6);
    cv::Mat out(lum.size(), CV_32F);
    for (int y = 0; y < lum.rows; ++y) {
        const float *a = g1.ptr<float>(y), *b = g2.ptr<float>(y);
        auto *o = out.ptr<float>(y);
        for (int x = 0; x < lum.cols; ++x) {
            const float d = b[x] - a[x]; // positive on the dark side of an edge
            // With threshold 0.01 and softness 0.02, a difference of 0.01 or less stays white,
            // 0.02 gives 0.5 and 0.03 or more is a full line.
            o[x] = 1.f - smoothstep(threshold, threshold + softness, d);
        }
    }
    return out;
}

cv::Mat fitLongSide(const cv::Mat &image, int maxSide)
{
    const int longSide = std::max(image.cols, image.rows);
    if (longSide <= maxSide)
        return image;
    const double f = double(maxSide) / longSide;
    // Very thin pictures keep at least one pixel: 5000x1 limited to 1024 would otherwise round to
    // a height of 0.
    return resized(image, cv::Size(std::max(1, int(std::lround(image.cols * f))), std::max(1, int(std::lround(image.rows * f)))),
                   cv::INTER_AREA);
}

cv::Mat cropToAspect(const cv::Mat &image, double ratio)
{
    const double current = double(image.cols) / image.rows;
    if (std::abs(current - ratio) < 0.01)
        return image;
    if (current > ratio) {
        const int w = std::max(1, int(std::lround(image.rows * ratio)));
        // 1600x900 cropped to ratio 1 keeps 900 columns from x = 350. The clone gives the crop its
        // own pixels, so the larger picture need not stay in memory.
        return image(cv::Rect((image.cols - w) / 2, 0, w, image.rows)).clone();
    }
    const int h = std::max(1, int(std::lround(image.cols / ratio)));
    return image(cv::Rect(0, (image.rows - h) / 2, image.cols, h)).clone();
}

cv::Mat padToAspect(const cv::Mat &image, double ratio)
{
    const double current = double(image.cols) / image.rows;
    if (std::abs(current - ratio) < 0.01)
        return image;
    int w = image.cols, h = image.rows;
    if (current > ratio)
        h = int(std::lround(w / ratio));
    else
        w = int(std::lround(h * ratio));
    cv::Mat out;
    // An odd leftover pixel goes to the bottom or right, so the borders add up to exactly the new
    // size.
    cv::copyMakeBorder(image, out, (h - image.rows) / 2, h - image.rows - (h - image.rows) / 2, (w - image.cols) / 2,
                       w - image.cols - (w - image.cols) / 2, cv::BORDER_CONSTANT, kFrameColour);
    return out;
}

cv::Mat compose(const std::vector<cv::Mat> &photos)
{
    if (photos.empty())
        return {};
    if (photos.size() == 1)
        return photos.front();
    // Up to three in one row; from four on, two rows.
    const size_t perRow = photos.size() <= 3 ? photos.size() : (photos.size() + 1) / 2;
    const int cellH = 1024;
    std::vector<cv::Mat> rows;
    for (size_t start = 0; start < photos.size(); start += perRow) {
        std::vector<cv::Mat> cells;
        for (size_t i = start; i < std::min(photos.size(), start + perRow); ++i) {
            const cv::Mat &p = photos[i];
            const int w = std::max(1, int(std::lround(double(p.cols) * cellH / p.rows)));
            cells.push_back(resized(p, cv::Size(std::min(w, cellH * 2), cellH), cv::INTER_AREA));
        }
        const int gap = cellH / 32;
        int width = gap * int(cells.size() + 1);
        for (const auto &c : cells)
            width += c.cols;
        cv::Mat row(cellH + 2 * gap, width, CV_8UC3, kFrameColour);
        int x = gap;
        for (const auto &c : cells) {
            // Copies into a view of the row, which relies on the photos being 8-bit BGR like the
            // row itself.
            c.copyTo(row(cv::Rect(x, gap, c.cols, c.rows)));
            x += c.cols + gap;
        }
        rows.push_back(row);
    }
    int width = 0;
    for (const auto &r : rows)
        width = std::max(width, r.cols);
    for (auto &r : rows)
        r = padToAspect(r, double(width) / r.rows);
    cv::Mat out;
    cv::vconcat(rows, out);
    return fitLongSide(out, 2048);
}

} // namespace generate::ops
