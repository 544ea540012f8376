/*
 * Checks picture bytes before a full decode is paid for, then decodes them to a bounded size.
 * readImageHeader takes format and dimensions from the leading structure and works out what a
 * JPEG's coefficients need; jpegDecodeProblem sets that figure against the number of scans found
 * by walking the file's markers. decodeImage relies on a header read this way to pick a reduced
 * decode. Failures come back as empty results or as short phrases for an error message.
 */
#include "ImageInput.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <cmath>
#include <cstring>

namespace generate {

namespace {

// Widening to quint32 before the shift matters: a byte of 0x80 or more shifted left by 24 would
// not fit a signed int.
quint32 be32(const uchar *p) { return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3]; }
int be16(const uchar *p) { return (int(p[0]) << 8) | p[1]; }
quint32 le32(const uchar *p) { return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | p[0]; }
int le16(const uchar *p) { return (int(p[1]) << 8) | p[0]; }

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

// reason must not be null; it is written on failure only, as a phrase that follows the picture's
// name, as in "Image 2 is a damaged PNG picture."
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
        // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass.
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
            // The length counts its own two bytes, so less than 2 is malformed. Checking the end
            // as well keeps the frame reads below inside the buffer.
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
                // Coefficients: 64 of 2 bytes per 8x8 block of each component, blocks padded to
                // whole MCUs.
                const int components = p[i + 7];
                if (components < 1 || components > 4 || length < 8 + 3 * components)
                    break;
                // Each component's sampling byte holds the horizontal factor in its high half and
                // the vertical one in its low half. The largest of each sets the MCU size, 8 *
                // hMax by 8 * vMax pixels.
                int hMax = 1, vMax = 1;
                for (int c = 0; c < components; ++c) {
                    hMax = std::max(hMax, p[i + 9 + 3 * c] >> 4);
                    vMax = std::max(vMax, p[i + 9 + 3 * c] & 15);
                }
                // Rounds up to whole MCUs. For 1000 x 1000 with factors 2x2, 1x1 and 1x1 there are
                // 63 x 63 MCUs of 16 x 16 pixels, and the sum is 3969 * (4 + 1 + 1) * 128 =
                // 3,048,192 bytes.
                const qint64 mcuColumns = (w + 8 * hMax - 1) / (8 * hMax);
                const qint64 mcuRows = (h + 8 * vMax - 1) / (8 * vMax);
                qint64 coefficients = 0;
                for (int c = 0; c < components; ++c)
                    coefficients += mcuColumns * std::max(1, p[i + 9 + 3 * c] >> 4) * mcuRows
                                    * std::max(1, p[i + 9 + 3 * c] & 15) * 128;
                return ImageHeader{ImageFormat::Jpeg, w, h, coefficients};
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
    return jpegScanCount(bytes).has_value();
}

// Walks the markers to the end marker without decoding anything. nullopt means the walk broke off,
// so a truncated file differs from one that ends properly with 0 scans.
std::optional<int> jpegScanCount(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    int scans = 0;
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return std::nullopt;
    qsizetype i = 2;
    while (i < n) {
        if (p[i] != 0xFF)
            return std::nullopt;
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            return std::nullopt;
        const uchar marker = p[i++];
        if (marker == 0xD9)
            return scans;
        if (isStandalone(marker))
            continue;
        if (i + 2 > n)
            return std::nullopt;
        const int length = be16(p + i);
        if (length < 2 || i + length > n)
            return std::nullopt;
        i += length;
        if (marker != 0xDA)
            continue;
        ++scans;
        // Entropy-coded data runs to the next marker that is neither a stuffed 0xFF00 nor a restart.
        for (;;) {
            const void *hit = std::memchr(p + i, 0xFF, size_t(n - i));
            if (!hit)
                return std::nullopt;
            i = static_cast<const uchar *>(hit) - p;
            qsizetype j = i + 1;
            while (j < n && p[j] == 0xFF)
                ++j;
            if (j >= n)
                return std::nullopt;
            // Neither ends the scan: a stuffed zero marks a literal 0xFF in the data, and restart
            // markers sit inside it. The search goes on behind the pair.
            if (p[j] == 0x00 || (p[j] >= 0xD0 && p[j] <= 0xD7)) {
                i = j + 1;
                continue;
            }
            i = j - 1; // back on the 0xFF that starts the marker
            break;
        }
    }
    return std::nullopt;
}

QString jpegDecodeProblem(const QByteArray &bytes, const ImageHeader &header)
{
    const auto scans = jpegScanCount(bytes);
    if (!scans || *scans == 0)
        return QStringLiteral("is a truncated or damaged JPEG picture");
    if (*scans > kMaxJpegScans)
        return QStringLiteral("has %1 scans; at most %2 are accepted").arg(*scans).arg(kMaxJpegScans);
    // With several scans a decoder has to hold the coefficients of the whole picture until the
    // last one; with a single scan it can work through in strips, so the coefficient limit is not
    // applied.
    if (*scans > 1 && header.coefficientBytes > kMaxJpegCoefficientBytes)
        return QStringLiteral("is a progressive JPEG too large to decode; save it as a baseline JPEG or smaller");
    return {};
}

std::optional<std::pair<qint64, qint64>> readOtherImageSize(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n >= 32 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WEBP", 4) == 0) {
        if (std::memcmp(p + 12, "VP8 ", 4) == 0 && p[23] == 0x9D && p[24] == 0x01 && p[25] == 0x2A)
            return std::pair<qint64, qint64>(le16(p + 26) & 0x3FFF, le16(p + 28) & 0x3FFF);
        if (std::memcmp(p + 12, "VP8L", 4) == 0 && p[20] == 0x2F) {
            const quint32 bits = le32(p + 21);
            return std::pair<qint64, qint64>((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
        }
        if (std::memcmp(p + 12, "VP8X", 4) == 0)
            return std::pair<qint64, qint64>((le32(p + 24) & 0xFFFFFF) + 1, (le32(p + 27) & 0xFFFFFF) + 1);
        return std::nullopt;
    }
    if (n >= 26 && p[0] == 'B' && p[1] == 'M') {
        // A negative height marks rows stored top down. Held in 64 bits so that negating the
        // smallest 32-bit value does not overflow.
        const qint64 h = qint32(le32(p + 22));
        return std::pair<qint64, qint64>(qint32(le32(p + 18)), h < 0 ? -h : h);
    }
    const bool little = n >= 8 && std::memcmp(p, "II*\0", 4) == 0;
    const bool big = n >= 8 && std::memcmp(p, "MM\0*", 4) == 0;
    if (little || big) {
        auto u16 = [&](qsizetype at) { return little ? le16(p + at) : be16(p + at); };
        auto u32 = [&](qsizetype at) { return little ? le32(p + at) : be32(p + at); };
        // The first image file directory: 12-byte entries of tag, type, count, value.
        const qint64 ifd = u32(4);
        if (ifd < 8 || ifd + 2 > n)
            return std::nullopt;
        const int entries = u16(ifd);
        qint64 w = 0, h = 0;
        for (int e = 0; e < entries && ifd + 2 + 12 * (e + 1) <= n; ++e) {
            const qsizetype at = ifd + 2 + 12 * e;
            const int tag = u16(at), type = u16(at + 2);
            // Type 3 is a 16-bit value and type 4 a 32-bit one, both stored in the entry itself.
            // Other types give 0, which fails the check after the loop.
            const qint64 value = type == 3 ? u16(at + 8) : type == 4 ? qint64(u32(at + 8)) : 0;
            if (tag == 256)
                w = value;
            else if (tag == 257)
                h = value;
        }
        if (w > 0 && h > 0)
            return std::pair<qint64, qint64>(w, h);
    }
    return std::nullopt;
}

cv::Mat decodeImage(const QByteArray &bytes, const ImageHeader &header, int longSideLimit)
{
    const int longSide = std::max(header.width, header.height);
    int flags = cv::IMREAD_COLOR;
    if (header.format == ImageFormat::Jpeg) {
        // Lets the JPEG decoder shrink by 8, 4 or 2 as it goes, but not below the limit. With a
        // long side of 12000 and a limit of 1536 the factor is 4, giving 3000, and the resize
        // below does the rest.
        if (longSide >= 8 * longSideLimit)
            flags = cv::IMREAD_REDUCED_COLOR_8;
        else if (longSide >= 4 * longSideLimit)
            flags = cv::IMREAD_REDUCED_COLOR_4;
        else if (longSide >= 2 * longSideLimit)
            flags = cv::IMREAD_REDUCED_COLOR_2;
    }
    try {
        // Wraps the bytes without copying. The const_cast only satisfies the constructor, as
        // imdecode just reads the buffer.
        const cv::Mat buffer(1, int(bytes.size()), CV_8U, const_cast<char *>(bytes.constData()));
        cv::Mat image = cv::imdecode(buffer, flags);
        if (image.empty() || image.type() != CV_8UC3)
            return {};
        const int decodedLong = std::max(image.cols, image.rows);
        if (decodedLong > longSideLimit) {
            const double f = double(longSideLimit) / decodedLong;
            cv::Mat smaller;
            // A very thin picture could round to 0 pixels on its short side, which resize refuses,
            // so at least 1 is kept.
            cv::resize(image, smaller, cv::Size(std::max(1, int(std::lround(image.cols * f))),
                                                std::max(1, int(std::lround(image.rows * f)))),
                       0, 0, cv::INTER_AREA);
            return smaller;
        }
        return image;
    } catch (const cv::Exception &) {
        // An empty Mat is the sign of failure that handleGenerateWith tests for.
        return {};
    }
}

} // namespace generate
