#include "ImageOps.h"
#include "Pipelines.h"
#include "RunControl.h"

#include <opencv2/imgproc.hpp>
#include <cmath>

namespace generate::pipelines {

namespace {

// Per-channel levels at the 0.5 % and 99.5 % points; a faded photo (narrow range) gets stretched,
// limited so a deliberately soft picture is not blown out.
void restoreContrast(cv::Mat &u8)
{
    cv::Mat sample = fitLongSide(u8, 512);
    std::vector<cv::Mat> ch;
    cv::split(sample, ch);
    cv::Mat lut(1, 256, CV_8UC3);
    for (int c = 0; c < 3; ++c) {
        int hist[256] = {};
        for (int y = 0; y < ch[size_t(c)].rows; ++y) {
            const uchar *p = ch[size_t(c)].ptr<uchar>(y);
            for (int x = 0; x < ch[size_t(c)].cols; ++x)
                ++hist[p[x]];
        }
        const double total = double(ch[size_t(c)].total());
        double acc = 0;
        int lo = 0, hi = 255;
        for (int v = 0; v < 256; ++v) {
            acc += hist[v];
            if (acc >= total * 0.005) {
                lo = v;
                break;
            }
        }
        acc = 0;
        for (int v = 255; v >= 0; --v) {
            acc += hist[v];
            if (acc >= total * 0.005) {
                hi = v;
                break;
            }
        }
        if (hi - lo < 16) { // flat picture: nothing sensible to stretch
            lo = 0;
            hi = 255;
        }
        const double gain = std::min(2.2, 255.0 / (hi - lo));
        const double target = (lo + hi) / 2.0;
        for (int v = 0; v < 256; ++v) {
            const double out = 127.5 + (v - target) * gain;
            lut.at<cv::Vec3b>(0, v)[c] = cv::saturate_cast<uchar>(out);
        }
    }
    cv::LUT(u8, lut, u8);
}

} // namespace

cv::Mat upscale(const cv::Mat &image)
{
    cv::Mat work = image.clone();
    restoreContrast(work);
    checkpoint(Stage::Painting, 0.2);

    const int longSide = std::max(work.cols, work.rows);
    const double factor = std::min(2.0, double(kMaxUpscaleSide) / longSide);
    const cv::Size target(std::max(1, int(std::lround(work.cols * factor))), std::max(1, int(std::lround(work.rows * factor))));
    cv::Mat big;
    cv::resize(work, big, target, 0, 0, factor >= 1.0 ? cv::INTER_LANCZOS4 : cv::INTER_AREA);
    checkpoint(Stage::Painting, 0.5);

    // Detail: fine and medium unsharp masks; the medium one gives back the crispness the
    // enlargement spread out, the fine one the texture. A gentle smoothing first keeps noise down.
    const double s = std::max(1.0, factor);
    cv::Mat fine, medium, out;
    cv::GaussianBlur(big, fine, cv::Size(), 0.8 * s);
    checkpoint(Stage::Painting, 0.65);
    cv::GaussianBlur(big, medium, cv::Size(), 2.5 * s);
    checkpoint(Stage::Painting, 0.8);
    cv::addWeighted(big, 1.55, fine, -0.55, 0, out);
    cv::addWeighted(out, 1.3, medium, -0.3, 0, out);
    return out;
}

} // namespace generate::pipelines
