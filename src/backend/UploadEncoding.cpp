#include "UploadEncoding.h"

#include <QCoroFuture>
#include <QFile>
#include <QImageWriter>
#include <QtConcurrent>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <optional>
#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>
#include <vector>

namespace {
constexpr int kJpegQuality = 88;

bool rotatesQuarter(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

QByteArray encodeJpeg(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image))
        return {};
    return bytes;
}

QImage readScaled(QImageReader &reader, int maxSide)
{
    const QSize stored = reader.size();
    if (!stored.isValid())
        return reader.read(); // formats that cannot tell their size up front
    const QSize upright = uprightSize(reader);
    const QSize target = uploadSize(upright, maxSide);
    if (target != upright)
        reader.setScaledSize(rotatesQuarter(reader.transformation()) ? target.transposed() : target);
    QImage image = reader.read();
    if (!image.isNull() && image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// JPEG camera photos take a direct path: libjpeg-turbo decodes at the smallest DCT scale (n/8) that
// is not below the target, each decoded row is resampled as it arrives (area average, fixed point)
// and written turned upright into the one output buffer, which is encoded from there. No full-size
// intermediate image, no separate rotation or format conversion pass.
namespace fastjpeg {

// EXIF orientation from an APP1 payload; 1 (as stored) when absent or unreadable.
int exifOrientation(const JOCTET *data, unsigned length)
{
    if (length < 14 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return 1;
    const JOCTET *tiff = data + 6;
    const unsigned size = length - 6;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return 1;
    auto u16 = [&](unsigned at) { return big ? unsigned(tiff[at] << 8 | tiff[at + 1]) : unsigned(tiff[at + 1] << 8 | tiff[at]); };
    auto u32 = [&](unsigned at) { return big ? (u16(at) << 16 | u16(at + 2)) : (u16(at + 2) << 16 | u16(at)); };
    const unsigned ifd = u32(4);
    if (ifd > size - 2 || size < 8)
        return 1;
    const unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned entry = ifd + 2 + 12 * i;
        if (entry + 12 > size)
            return 1;
        if (u16(entry) == 0x0112) {
            const unsigned value = u16(entry + 2) == 3 ? u16(entry + 8) : 0;
            return value >= 1 && value <= 8 ? int(value) : 1;
        }
    }
    return 1;
}

// Per output index: the first source index and the fixed-point weights (sum 1 << kWeightBits) of
// the source cells its span covers. Exact integer overlaps: output i spans [i * src, (i + 1) * src)
// and source j spans [j * dst, (j + 1) * dst) in units of 1 / (src * dst).
constexpr int kWeightBits = 14;
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> offset; // into weights
    std::vector<uint16_t> weights;
};

Taps areaTaps(int src, int dst)
{
    Taps taps;
    taps.first.resize(dst);
    taps.count.resize(dst);
    taps.offset.resize(dst);
    taps.weights.reserve(size_t(dst) * (src / dst + 2));
    for (int i = 0; i < dst; ++i) {
        const int64_t begin = int64_t(i) * src, end = int64_t(i + 1) * src;
        const int j0 = int(begin / dst);
        const int j1 = int((end + dst - 1) / dst); // exclusive
        taps.first[i] = j0;
        taps.count[i] = j1 - j0;
        taps.offset[i] = int(taps.weights.size());
        int sum = 0;
        for (int j = j0; j < j1; ++j) {
            const int64_t overlap = std::min<int64_t>(end, int64_t(j + 1) * dst) - std::max<int64_t>(begin, int64_t(j) * dst);
            const int w = j + 1 == j1 ? (1 << kWeightBits) - sum : int((overlap << kWeightBits) / src);
            taps.weights.push_back(uint16_t(w));
            sum += w;
        }
    }
    return taps;
}

// The same weights, K per output index (zeros after its own), so the pass across has a fixed shape.
std::vector<uint16_t> fixedWeights(const Taps &taps, int k)
{
    std::vector<uint16_t> out(taps.first.size() * size_t(k), 0);
    for (size_t i = 0; i < taps.first.size(); ++i)
        std::copy_n(taps.weights.begin() + taps.offset[i], taps.count[i], out.begin() + i * k);
    return out;
}

// One summed row, brought to 8 fractional bits by dropSixBits, resampled across, each pixel stored where
// it goes upright.
template<int C, int K>
void resampleAcross(const Taps &taps, const uint16_t *weights, const uint32_t *sums, int width, unsigned char *dst,
                    ptrdiff_t dx)
{
    for (int x = 0; x < width; ++x, dst += dx * C) {
        const uint32_t *src = sums + size_t(taps.first[x]) * C;
        const uint16_t *w = weights + size_t(x) * K;
        uint32_t sum[C] = {};
        for (int k = 0; k < K; ++k)
            for (int c = 0; c < C; ++c)
                sum[c] += uint32_t(w[k]) * src[k * C + c];
        for (int c = 0; c < C; ++c)
            dst[c] = uint8_t((sum[c] + (1u << 21)) >> 22);
    }
}

template<int C>
void resampleAcross(const Taps &taps, const uint16_t *weights, int k, const uint32_t *sums, int width,
                    unsigned char *dst, ptrdiff_t dx)
{
    switch (k) {
    case 1: return resampleAcross<C, 1>(taps, weights, sums, width, dst, dx);
    case 2: return resampleAcross<C, 2>(taps, weights, sums, width, dst, dx);
    case 3: return resampleAcross<C, 3>(taps, weights, sums, width, dst, dx);
    case 4: return resampleAcross<C, 4>(taps, weights, sums, width, dst, dx);
    }
    for (int x = 0; x < width; ++x, dst += dx * C) { // pictures reduced by more than 3x after the DCT scale
        const uint32_t *src = sums + size_t(taps.first[x]) * C;
        const uint16_t *w = weights + size_t(x) * k;
        for (int c = 0; c < C; ++c) {
            uint32_t sum = 0;
            for (int t = 0; t < k; ++t)
                sum += uint32_t(w[t]) * src[t * C + c];
            dst[c] = uint8_t((sum + (1u << 21)) >> 22);
        }
    }
}

// sum = w * row, or sum += w * row; vectorised (the file is built with -O3).
void addRow(uint32_t *__restrict sum, const unsigned char *__restrict row, size_t n, uint32_t w, bool first)
{
    if (first) {
        for (size_t i = 0; i < n; ++i)
            sum[i] = w * row[i];
    } else {
        for (size_t i = 0; i < n; ++i)
            sum[i] += w * row[i];
    }
}

// A finished row's sums rounded to 8 fractional bits, once per value rather than once per tap that
// reads it, so that the weighted sums across stay within 32 bits.
void dropSixBits(uint32_t *sum, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        sum[i] = (sum[i] + (1u << 5)) >> 6;
}

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void onMessage(j_common_ptr) {} // warnings such as a truncated scan are not failures, as with QImageReader

// Everything libjpeg may jump over lives here, outside the frame that calls setjmp.
struct Job {
    jpeg_decompress_struct in{};
    jpeg_compress_struct out{};
    ErrorManager errors{};
    bool inCreated = false, outCreated = false;
    unsigned char *encoded = nullptr;
    unsigned long encodedSize = 0;
    std::vector<unsigned char> row;        // one decoded row
    std::vector<uint32_t> sums[2];         // output rows being summed down, at full width
    std::vector<uint16_t> acrossWeights;
    std::unique_ptr<unsigned char[]> upright; // the result, turned upright; every byte gets written
    Taps across, down;

    ~Job()
    {
        if (inCreated)
            jpeg_destroy_decompress(&in);
        if (outCreated)
            jpeg_destroy_compress(&out);
        free(encoded);
    }
};

// Decodes, scales and turns; false when libjpeg cannot (then the general path decides).
bool run(Job &job, const unsigned char *data, size_t size, int maxSide)
{
    job.in.err = jpeg_std_error(&job.errors.pub);
    job.errors.pub.error_exit = onError;
    job.errors.pub.output_message = onMessage;
    if (setjmp(job.errors.jump))
        return false;
    jpeg_create_decompress(&job.in);
    job.inCreated = true;
    jpeg_mem_src(&job.in, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&job.in, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&job.in, TRUE) != JPEG_HEADER_OK)
        return false;
    int channels;
    J_COLOR_SPACE space;
    if (job.in.jpeg_color_space == JCS_GRAYSCALE) {
        channels = 1;
        space = JCS_GRAYSCALE;
    } else if (job.in.jpeg_color_space == JCS_YCbCr || job.in.jpeg_color_space == JCS_RGB) {
        channels = 3;
        space = JCS_RGB;
    } else {
        return false; // CMYK and the like
    }
    int orientation = 1;
    for (jpeg_saved_marker_ptr m = job.in.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && (orientation = exifOrientation(m->data, m->data_length)) != 1)
            break;
    }
    const bool turned = orientation >= 5;
    const QSize stored(int(job.in.image_width), int(job.in.image_height));
    const QSize target = uploadSize(turned ? stored.transposed() : stored, maxSide);
    const int tw = turned ? target.height() : target.width();  // in the stored frame
    const int th = turned ? target.width() : target.height();
    if (tw <= 0 || th <= 0)
        return false;

    job.in.out_color_space = space;
    job.in.scale_denom = 8;
    for (unsigned n = 1; n <= 8; ++n) {
        job.in.scale_num = n;
        jpeg_calc_output_dimensions(&job.in);
        if (int(job.in.output_width) >= tw && int(job.in.output_height) >= th)
            break;
    }
    jpeg_start_decompress(&job.in);
    const int sw = int(job.in.output_width), sh = int(job.in.output_height);
    if (sw < tw || sh < th)
        return false;
    job.across = areaTaps(sw, tw);
    job.down = areaTaps(sh, th);
    int k = 1; // taps across per output pixel
    for (const int n : job.across.count)
        k = std::max(k, n);
    job.acrossWeights = fixedWeights(job.across, k);
    job.row.resize(size_t(sw) * channels);
    // Room for the zero-weighted taps past the right edge.
    job.sums[0].assign(size_t(sw + k) * channels, 0);
    job.sums[1].assign(size_t(sw + k) * channels, 0);
    const int uw = target.width();
    job.upright.reset(new unsigned char[size_t(target.width()) * target.height() * channels]);

    // Where stored pixel (x, y) of the scaled picture lands upright: base + x * dx + y * dy (pixels).
    ptrdiff_t base = 0, dx = 1, dy = uw;
    switch (orientation) {
    case 2: base = tw - 1; dx = -1; dy = uw; break;
    case 3: base = ptrdiff_t(th - 1) * uw + tw - 1; dx = -1; dy = -uw; break;
    case 4: base = ptrdiff_t(th - 1) * uw; dx = 1; dy = -uw; break;
    case 5: base = 0; dx = uw; dy = 1; break;
    case 6: base = th - 1; dx = uw; dy = -1; break;
    case 7: base = ptrdiff_t(tw - 1) * uw + th - 1; dx = -uw; dy = -1; break;
    case 8: base = ptrdiff_t(tw - 1) * uw; dx = -uw; dy = 1; break;
    default: break;
    }

    int next = 0; // the lowest output row not yet written
    while (int(job.in.output_scanline) < sh) {
        const int j = int(job.in.output_scanline);
        JSAMPROW line = job.row.data();
        jpeg_read_scanlines(&job.in, &line, 1);
        // Down: this row adds to every output row whose span it overlaps (at most two); a finished
        // row is resampled across into its place.
        for (int y = next; y < th && job.down.first[y] <= j; ++y) {
            const int tap = j - job.down.first[y];
            if (tap >= job.down.count[y])
                continue;
            uint32_t *sum = job.sums[y & 1].data();
            addRow(sum, job.row.data(), job.row.size(), job.down.weights[job.down.offset[y] + tap], tap == 0);
            if (tap + 1 == job.down.count[y]) {
                dropSixBits(sum, job.sums[y & 1].size());
                unsigned char *dst = job.upright.get() + (base + ptrdiff_t(y) * dy) * channels;
                if (channels == 3)
                    resampleAcross<3>(job.across, job.acrossWeights.data(), k, sum, tw, dst, dx);
                else
                    resampleAcross<1>(job.across, job.acrossWeights.data(), k, sum, tw, dst, dx);
                next = y + 1;
            }
        }
    }
    jpeg_finish_decompress(&job.in);
    if (next != th)
        return false;

    job.out.err = &job.errors.pub;
    jpeg_create_compress(&job.out);
    job.outCreated = true;
    jpeg_mem_dest(&job.out, &job.encoded, &job.encodedSize);
    job.out.image_width = JDIMENSION(target.width());
    job.out.image_height = JDIMENSION(target.height());
    job.out.input_components = channels;
    job.out.in_color_space = space;
    jpeg_set_defaults(&job.out);
    jpeg_set_quality(&job.out, kJpegQuality, TRUE);
    jpeg_start_compress(&job.out, TRUE);
    const size_t stride = size_t(target.width()) * channels;
    while (job.out.next_scanline < job.out.image_height) {
        JSAMPROW line = job.upright.get() + job.out.next_scanline * stride;
        jpeg_write_scanlines(&job.out, &line, 1);
    }
    jpeg_finish_compress(&job.out);
    return true;
}

bool isJpeg(const char *data, qint64 size)
{
    return size >= 3 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0xD8 && uchar(data[2]) == 0xFF;
}

// The encoded upload, or nothing when the bytes are not a JPEG this path handles.
std::optional<QByteArray> encode(const char *data, qint64 size, int maxSide)
{
    if (!isJpeg(data, size) || maxSide <= 0)
        return std::nullopt;
    Job job;
    if (!run(job, reinterpret_cast<const unsigned char *>(data), size_t(size), maxSide))
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(job.encoded), qsizetype(job.encodedSize));
}

std::optional<QByteArray> encode(const Picture &picture, int maxSide)
{
    if (picture.filePath().isEmpty())
        return encode(picture.encoded().constData(), picture.encoded().size(), maxSide);
    QFile file(picture.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (const uchar *mapped = size > 0 ? file.map(0, size) : nullptr)
        return encode(reinterpret_cast<const char *>(mapped), size, maxSide);
    const QByteArray bytes = file.readAll();
    return encode(bytes.constData(), bytes.size(), maxSide);
}

}
}

QSize uploadSize(QSize size, int maxSide)
{
    if (size.isEmpty() || maxSide <= 0)
        return size;
    const double factor = std::min(double(maxSide) / std::max(size.width(), size.height()), 1.0);
    // std::round rounds halves away from zero.
    const int width = std::max(1, int(std::round(size.width() * factor)));
    const int height = std::max(1, int(std::round(size.height() * factor)));
    return QSize(width, height);
}

QSize uprightSize(QImageReader &reader)
{
    const QSize stored = reader.size();
    return rotatesQuarter(reader.transformation()) ? stored.transposed() : stored;
}

QByteArray encodeForUpload(const Picture &picture, int maxSide)
{
    if (picture.isNull())
        return {};
    if (!picture.image().isNull()) {
        const QImage &image = picture.image();
        // Sizes are in points: one pixel per point in the prepared bitmap.
        const QSize points = image.deviceIndependentSize().toSize();
        const QSize target = uploadSize(points, maxSide);
        if (target == image.size())
            return encodeJpeg(image);
        QImage scaled = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(1.0);
        return encodeJpeg(scaled);
    }
    if (auto bytes = fastjpeg::encode(picture, maxSide))
        return *bytes;
    return encodeJpeg(withReader(picture, [maxSide](QImageReader &reader) { return readScaled(reader, maxSide); }));
}

QCoro::Task<QByteArray> encodeForUploadAsync(Picture picture, int maxSide)
{
    QFuture<QByteArray> future = QtConcurrent::run([picture, maxSide] { return encodeForUpload(picture, maxSide); });
    QByteArray bytes = co_await future;
    co_return bytes;
}
