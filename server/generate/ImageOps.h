#pragma once
// Small building blocks shared by the pipelines. Float images are CV_32FC3/CV_32FC1 in [0, 1], BGR.
#include <opencv2/core.hpp>
#include <cstdint>
#include <vector>

namespace generate::ops {

cv::Mat toFloat(const cv::Mat &u8);
cv::Mat toU8(const cv::Mat &f);
cv::Mat luminance(const cv::Mat &f3);                 // CV_32FC1
cv::Mat saturation(const cv::Mat &f3, float amount);  // 1 keeps, 0 grey, >1 more colourful
cv::Mat gray3(const cv::Mat &f1);                     // one channel repeated three times
cv::Mat resized(const cv::Mat &image, cv::Size size, int interpolation);

// Geometry of 8-bit BGR pictures.
// Scales down (never up) so the long side is at most maxSide.
cv::Mat fitLongSide(const cv::Mat &image, int maxSide);
// Centre crop to width/height = ratio.
cv::Mat cropToAspect(const cv::Mat &image, double ratio);
// Pads with the frame colour to width/height = ratio.
cv::Mat padToAspect(const cv::Mat &image, double ratio);
// Several photos in one framed picture: side by side, or a grid of two rows from four photos on.
cv::Mat compose(const std::vector<cv::Mat> &photos);

// Smooth value noise in [0, 1] with features about `cell` pixels wide; deterministic for a seed.
cv::Mat valueNoise(cv::Size size, float cell, std::uint64_t seed);
// Sum of octaves of value noise, normalised to [0, 1].
cv::Mat fractalNoise(cv::Size size, float cell, int octaves, std::uint64_t seed);
// fractalNoise() for a field read at single points only: kept at the reduced size it is made at and
// read between its samples.
class NoiseSampler {
public:
    NoiseSampler(cv::Size size, float cell, int octaves, std::uint64_t seed);
    float at(int x, int y) const;

private:
    cv::Mat m_field;
    float m_sx = 1.f, m_sy = 1.f;
};
// 1 in the middle falling towards 1 - strength in the corners.
cv::Mat vignette(cv::Size size, float strength, float roundness = 1.0f);

// Noise streaks of the given length along `angles` (radians) bins; pick per pixel by `bin`.
cv::Mat directionalStrokes(cv::Size size, const cv::Mat &bin, int bins, int length, std::uint64_t seed);
// Orientation of the strongest edge per pixel (radians, gradient direction) from the structure tensor.
cv::Mat edgeOrientation(const cv::Mat &lum, double sigma);

// Difference-of-Gaussians line drawing: 0 where there is a line, 1 elsewhere (soft).
cv::Mat lineArt(const cv::Mat &lum, double sigma, float threshold, float softness);

inline float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }
inline float smoothstep(float e0, float e1, float x)
{
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}
inline float mix(float a, float b, float t) { return a + (b - a) * t; }

// splitmix64: a small deterministic generator independent of the standard library's distributions.
struct Random {
    std::uint64_t state;
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return int(uniform() * n) % (n > 0 ? n : 1); }
};

} // namespace generate::ops
