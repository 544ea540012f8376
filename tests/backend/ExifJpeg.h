#pragma once
// Camera-like JPEGs for tests and benchmarks: a JPEG with an EXIF orientation tag, the way phones store
// photos taken sideways (pixels as the sensor saw them, plus a tag saying how to turn them).
#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace exifjpeg {

// The APP1 segment with one IFD0 entry: Orientation (0x0112, SHORT) = orientation. Big-endian TIFF.
inline QByteArray orientationSegment(int orientation)
{
    QByteArray tiff("MM\0*\0\0\0\x08", 8);          // header, IFD0 at offset 8
    tiff += QByteArray("\0\x01", 2);                // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8); // tag, type SHORT, count 1
    tiff += char(0);
    tiff += char(orientation);
    tiff += QByteArray("\0\0", 2);                  // value padding
    tiff += QByteArray("\0\0\0\0", 4);              // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = payload.size() + 2;
    QByteArray segment;
    segment += char(0xFF);
    segment += char(0xE1);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    return segment + payload;
}

// `image` as a JPEG at `quality`, tagged with `orientation` (1 = upright, 6 = turn 90° clockwise to view).
inline QByteArray encode(const QImage &image, int orientation, int quality = 92)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    if (orientation != 1)
        jpeg.insert(2, orientationSegment(orientation)); // right after SOI
    return jpeg;
}

}
