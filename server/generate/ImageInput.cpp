#include "ImageInput.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <cmath>
#include <cstring>

namespace generate {

namespace {

quint32 be32(const uchar *p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }
int be16(const uchar *p) { return (int(p[0]) << 8) | p[1]; }

bool isStartOfFrame(uchar marker)
{
    // SOF0-SOF15 except DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isStandalone(uchar marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

} // namespace

std::optional<ImageHeader> readImageHeader(const QByteArray &bytes, QString *reason)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    static const uchar pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    if (n >= 8 && std::memcmp(p, pngSignature, 8) == 0) {
        // The first chunk must be IHDR: length 13, type, width, height.
        if (n < 8 + 8 + 13 || be32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) {
            *reason = QStringLiteral("is a damaged PNG picture");
            return std::nullopt;
        }
        const quint32 w = be32(p + 16);
        const quint32 h = be32(p + 20);
        if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
            *reason = QStringLiteral("is a damaged PNG picture");
            return std::nullopt;
        }
        if (qint64(w) * qint64(h) > kMaxImagePixels) {
            *reason = QStringLiteral("is larger than 50 megapixels");
            return std::nullopt;
        }
        return ImageHeader{ImageFormat::Png, int(w), int(h)};
    }

    if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        qsizetype i = 2;
        while (i < n) {
            if (p[i] != 0xFF)
                break;
            while (i < n && p[i] == 0xFF) // fill bytes
                ++i;
            if (i >= n)
                break;
            const uchar marker = p[i++];
            if (isStandalone(marker))
                continue;
            if (marker == 0xD9 || marker == 0xDA || marker == 0x00 || i + 2 > n)
                break; // image data or the end before any frame header
            const int length = be16(p + i);
            if (length < 2 || i + length > n)
                break;
            if (isStartOfFrame(marker)) {
                if (length < 8)
                    break;
                const int h = be16(p + i + 3);
                const int w = be16(p + i + 5);
                if (w == 0 || h == 0)
                    break; // height from a later DNL marker: not supported
                if (qint64(w) * qint64(h) > kMaxImagePixels) {
                    *reason = QStringLiteral("is larger than 50 megapixels");
                    return std::nullopt;
                }
                return ImageHeader{ImageFormat::Jpeg, w, h};
            }
            i += length;
        }
        *reason = QStringLiteral("is a damaged JPEG picture");
        return std::nullopt;
    }

    *reason = QStringLiteral("is not a PNG or JPEG picture");
    return std::nullopt;
}

bool jpegIsComplete(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    qsizetype i = 2;
    while (i < n) {
        if (p[i] != 0xFF)
            return false;
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            return false;
        const uchar marker = p[i++];
        if (marker == 0xD9)
            return true;
        if (isStandalone(marker))
            continue;
        if (i + 2 > n)
            return false;
        const int length = be16(p + i);
        if (length < 2 || i + length > n)
            return false;
        i += length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data runs to the next marker that is neither a stuffed 0xFF00 nor a restart.
        for (;;) {
            const void *hit = std::memchr(p + i, 0xFF, size_t(n - i));
            if (!hit)
                return false;
            i = static_cast<const uchar *>(hit) - p;
            qsizetype j = i + 1;
            while (j < n && p[j] == 0xFF)
                ++j;
            if (j >= n)
                return false;
            if (p[j] == 0x00 || (p[j] >= 0xD0 && p[j] <= 0xD7)) {
                i = j + 1;
                continue;
            }
            i = j - 1; // back on the 0xFF that starts the marker
            break;
        }
    }
    return false;
}

cv::Mat decodeImage(const QByteArray &bytes, const ImageHeader &header, int longSideLimit)
{
    const int longSide = std::max(header.width, header.height);
    int flags = cv::IMREAD_COLOR;
    if (header.format == ImageFormat::Jpeg) {
        if (longSide >= 8 * longSideLimit)
            flags = cv::IMREAD_REDUCED_COLOR_8;
        else if (longSide >= 4 * longSideLimit)
            flags = cv::IMREAD_REDUCED_COLOR_4;
        else if (longSide >= 2 * longSideLimit)
            flags = cv::IMREAD_REDUCED_COLOR_2;
    }
    try {
        const cv::Mat buffer(1, int(bytes.size()), CV_8U, const_cast<char *>(bytes.constData()));
        cv::Mat image = cv::imdecode(buffer, flags);
        if (image.empty() || image.type() != CV_8UC3)
            return {};
        const int decodedLong = std::max(image.cols, image.rows);
        if (decodedLong > longSideLimit) {
            const double f = double(longSideLimit) / decodedLong;
            cv::Mat smaller;
            cv::resize(image, smaller, cv::Size(std::max(1, int(std::lround(image.cols * f))),
                                                std::max(1, int(std::lround(image.rows * f)))),
                       0, 0, cv::INTER_AREA);
            return smaller;
        }
        return image;
    } catch (const cv::Exception &) {
        return {};
    }
}

} // namespace generate
