#pragma once
// Checking uploaded pictures, once their Base64 is read (protocol::decodeBase64), before anything
// expensive happens: the format and the declared size read from the header (so a tiny file cannot
// expand into gigabytes), then decoding.
#include <QByteArray>
#include <QString>
#include <opencv2/core.hpp>
#include <optional>

namespace generate {

constexpr qint64 kMaxImageBytes = 15LL * 1024 * 1024;
constexpr qint64 kMaxImagePixels = 50LL * 1000 * 1000;
// A JPEG of more than one scan (progressive, or sequential with separate scans) is decoded into a
// buffer of every coefficient, and every scan walks it again: both are bounded before decoding.
constexpr qint64 kMaxJpegCoefficientBytes = 48LL * 1024 * 1024;
constexpr int kMaxJpegScans = 100;

enum class ImageFormat { Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Png;
    int width = 0;
    int height = 0;
    qint64 coefficientBytes = 0; // JPEG: the whole-image coefficient buffer a multi-scan decode needs
};

// Reads the format and size from the header: PNG IHDR or the first JPEG frame header.
// nullopt with a reason ("not a PNG or JPEG picture", ...) otherwise.
std::optional<ImageHeader> readImageHeader(const QByteArray &bytes, QString *reason);

// A JPEG is whole when its marker structure reaches the end-of-image marker.
bool jpegIsComplete(const QByteArray &bytes);
// The number of scans of a whole JPEG; nullopt when it is truncated or damaged.
std::optional<int> jpegScanCount(const QByteArray &bytes);
// Why decoding this JPEG would cost more than a request may spend ("has 2000 scans; ..."), or an empty
// string when it is within the bounds. Cheap: the marker structure only.
QString jpegDecodeProblem(const QByteArray &bytes, const ImageHeader &header);

// Width and height of a picture in another format a decoder knows (WebP, BMP, TIFF), read from its
// header; nullopt for anything else or a damaged header.
std::optional<std::pair<qint64, qint64>> readOtherImageSize(const QByteArray &bytes);

// Decodes to 8-bit BGR with the long side at most longSideLimit. Large JPEGs are scaled down by the
// decoder itself (1/2, 1/4, 1/8), the rest by area averaging. Empty Mat on failure.
cv::Mat decodeImage(const QByteArray &bytes, const ImageHeader &header, int longSideLimit);

} // namespace generate
