#pragma once
// Preparing a picture for upload: longer side at most maxSide, never enlarged, JPEG at quality 0.88.
#include "Picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoroTask>
#include <QImageReader>
#include <QSize>

// The size a picture of `size` points is sent at: scaled by min(maxSide / longer side, 1), each side
// rounded to the nearest whole number (halves away from zero), never below one pixel.
QSize uploadSize(QSize size, int maxSide);

// Synchronous; decodes and encodes on the calling thread. Empty bytes when the picture cannot be
// read or encoded.
QByteArray encodeForUpload(const Picture &picture, int maxSide);

// The same on the global thread pool, so a camera photo never stalls the UI.
QCoro::Task<QByteArray> encodeForUploadAsync(Picture picture, int maxSide);

// The reader's image size as the user sees it, with the EXIF rotation applied.
QSize uprightSize(QImageReader &reader);

// Runs `use` on a reader over the picture's encoded bytes or file, with EXIF orientation applied.
template<typename Use>
auto withReader(const Picture &picture, Use use)
{
    QByteArray data = picture.encoded();
    QBuffer buffer(&data);
    QImageReader reader;
    if (picture.filePath().isEmpty())
        reader.setDevice(&buffer);
    else
        reader.setFileName(picture.filePath());
    reader.setAutoTransform(true);
    return use(reader);
}
