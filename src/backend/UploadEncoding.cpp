#include "UploadEncoding.h"

#include <QCoroFuture>
#include <QImageWriter>
#include <QtConcurrent>
#include <cmath>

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
    return encodeJpeg(withReader(picture, [maxSide](QImageReader &reader) { return readScaled(reader, maxSide); }));
}

QCoro::Task<QByteArray> encodeForUploadAsync(Picture picture, int maxSide)
{
    QFuture<QByteArray> future = QtConcurrent::run([picture, maxSide] { return encodeForUpload(picture, maxSide); });
    QByteArray bytes = co_await future;
    co_return bytes;
}
