// Preparing a camera photo for upload (4032 x 3024 JPEG tagged "turn 90°" -> upright, longer side 1536,
// JPEG quality 88), three ways in one run:
//   ours   encodeForUpload: QImageReader decoding in the DCT domain, EXIF orientation applied
//   vips   libvips thumbnail (shrink-on-load, autorotate) + jpegsave at the same quality
//   floor  libjpeg-turbo decoding at the nearest DCT scale at or above the target, then encoding a
//          1536-px image from that buffer: no resampling, no rotation, nothing else
// Prints each one's time against the floor and the peak memory each adds.
#include "ExifJpeg.h"
#include "Picture.h"
#include "UploadEncoding.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <jpeglib.h>
#include <malloc.h>
#include <map>
#include <vips/vips.h>

namespace {
constexpr int kMaxSide = 1536;

QByteArray &cameraJpeg()
{
    static QByteArray jpeg = [] {
        // A real photo stretched to 12 megapixels plus sensor-like grain, so the file is as busy as a
        // camera's (a flat synthetic picture compresses far better and decodes faster).
        QImage photo(QStringLiteral(LUMORA_FIXTURES_DIR "/coffee.png"));
        if (photo.isNull()) {
            photo = QImage(600, 400, QImage::Format_RGB32);
            photo.fill(Qt::darkCyan);
        }
        QImage image = photo.convertToFormat(QImage::Format_RGB32)
                           .scaled(4032, 3024, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QRandomGenerator random(12);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int n = int(random.bounded(17u)) - 8;
                const QRgb p = line[x];
                line[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) + n, 255), qBound(0, qBlue(p) + n, 255));
            }
        }
        return exifjpeg::encode(image, 6, 92);
    }();
    return jpeg;
}

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// Memory one run adds at its peak: resident high-water mark (reset first) above what was resident before.
template<typename Job>
double peakAddedMb(Job job)
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5"); // resets VmHWM to the current RSS
    clear.close();
    const long before = statusKb("VmRSS:");
    job();
    return (statusKb("VmHWM:") - before) / 1024.0;
}

QByteArray ours()
{
    return encodeForUpload(Picture::fromEncoded(cameraJpeg()), kMaxSide);
}

size_t viaVips()
{
    VipsImage *thumbnail = nullptr;
    const QByteArray &jpeg = cameraJpeg();
    if (vips_thumbnail_buffer(const_cast<char *>(jpeg.constData()), size_t(jpeg.size()), &thumbnail, kMaxSide, "height",
                              kMaxSide, nullptr))
        return 0;
    void *out = nullptr;
    size_t length = 0;
    const int failed = vips_jpegsave_buffer(thumbnail, &out, &length, "Q", 88, nullptr);
    g_object_unref(thumbnail);
    g_free(out);
    return failed ? 0 : length;
}

size_t floorJob()
{
    const QByteArray &jpeg = cameraJpeg();
    jpeg_decompress_struct in{};
    jpeg_error_mgr inErrors{};
    in.err = jpeg_std_error(&inErrors);
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, reinterpret_cast<const unsigned char *>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&in, TRUE);
    const unsigned longer = std::max(in.image_width, in.image_height);
    in.scale_num = (8 * kMaxSide + longer - 1) / longer; // smallest n/8 at or above the target
    in.scale_denom = 8;
    in.out_color_space = JCS_RGB;
    jpeg_start_decompress(&in);
    const unsigned width = in.output_width, height = in.output_height;
    std::vector<unsigned char> pixels(size_t(width) * height * 3);
    while (in.output_scanline < height) {
        JSAMPROW row = pixels.data() + size_t(in.output_scanline) * width * 3;
        jpeg_read_scanlines(&in, &row, 1);
    }
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);

    const unsigned outWidth = std::min<unsigned>(width, kMaxSide);
    const unsigned outHeight = std::min<unsigned>(height, unsigned(double(kMaxSide) * height / width + 0.5));
    jpeg_compress_struct out{};
    jpeg_error_mgr outErrors{};
    out.err = jpeg_std_error(&outErrors);
    jpeg_create_compress(&out);
    unsigned char *buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&out, &buffer, &length);
    out.image_width = outWidth;
    out.image_height = outHeight;
    out.input_components = 3;
    out.in_color_space = JCS_RGB;
    jpeg_set_defaults(&out);
    jpeg_set_quality(&out, 88, TRUE);
    jpeg_start_compress(&out, TRUE);
    while (out.next_scanline < outHeight) {
        JSAMPROW row = pixels.data() + size_t(out.next_scanline) * width * 3;
        jpeg_write_scanlines(&out, &row, 1);
    }
    jpeg_finish_compress(&out);
    jpeg_destroy_compress(&out);
    free(buffer);
    return length;
}

std::map<std::string, double> &peaks()
{
    static std::map<std::string, double> values;
    return values;
}

void BM_Floor_LibjpegTurbo(benchmark::State &state)
{
    peaks()["floor"] = peakAddedMb([] { floorJob(); });
    for (auto _ : state)
        benchmark::DoNotOptimize(floorJob());
    state.counters["peak_added_MB"] = peaks()["floor"];
}

void BM_EncodeForUpload(benchmark::State &state)
{
    const QByteArray sample = ours();
    QImage check;
    if (!check.loadFromData(sample) || check.size() != QSize(1152, 1536)) {
        state.SkipWithError("encodeForUpload did not produce an upright 1152 x 1536 picture");
        return;
    }
    peaks()["ours"] = peakAddedMb([] { ours(); });
    for (auto _ : state)
        benchmark::DoNotOptimize(ours());
    state.counters["peak_added_MB"] = peaks()["ours"];
}

void BM_Libvips(benchmark::State &state)
{
    peaks()["vips"] = peakAddedMb([] { viaVips(); });
    for (auto _ : state)
        benchmark::DoNotOptimize(viaVips());
    state.counters["peak_added_MB"] = peaks()["vips"];
}

// Process CPU time: counts libvips' worker threads too, and stays steady on a shared, busy machine.
BENCHMARK(BM_Floor_LibjpegTurbo)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(BM_EncodeForUpload)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(BM_Libvips)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);

// Keeps each benchmark's mean CPU time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            times[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> times;
};
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Fixed mmap threshold: big buffers come from (and return to) the system every time, so the
    // peak-memory figures are not hidden by memory an earlier run left in the heap.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    if (VIPS_INIT(argv[0]))
        return 1;
    vips_concurrency_set(1); // the others are single-threaded too
    vips_cache_set_max(0);
    std::printf("camera JPEG: 4032 x 3024, EXIF orientation 6, %.1f MB\n", cameraJpeg().size() / 1e6);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double floor = reporter.times["BM_Floor_LibjpegTurbo"];
    if (floor > 0) {
        std::printf("\nagainst the floor (libjpeg-turbo DCT-scaled decode + encode):\n");
        for (const auto &[name, key] : {std::pair{"BM_EncodeForUpload", "ours"}, std::pair{"BM_Libvips", "vips"}}) {
            if (reporter.times.count(name))
                std::printf("  %-20s %.2fx  (peak memory added %.1f MB; floor adds %.1f MB)\n", name,
                            reporter.times[name] / floor, peaks()[key], peaks()["floor"]);
        }
    }
    benchmark::Shutdown();
    vips_shutdown();
    return 0;
}
