/*
 * Holds a picture as a bitmap, encoded bytes or a file path, and decodes the latter two only when
 * size or pixels are asked for.
 */
#include "Picture.h"

#include "UploadEncoding.h"

#include <QBuffer>
#include <QImageReader>

Picture Picture::fromImage(const QImage &image)
{
    Picture picture;
    picture.m_image = image;
    return picture;
}

Picture Picture::fromEncoded(const QByteArray &data)
{
    Picture picture;
    picture.m_encoded = data;
    return picture;
}

Picture Picture::fromFile(const QString &path)
{
    Picture picture;
    picture.m_path = path;
    return picture;
}

bool Picture::isNull() const
{
    return m_image.isNull() && m_encoded.isEmpty() && m_path.isEmpty();
}

QSize Picture::size() const
{
    // A bitmap of 2000x1000 pixels with a device pixel ratio of 2 reports 1000x500.
    if (!m_image.isNull())
        return m_image.deviceIndependentSize().toSize();
    return withReader(*this, [](QImageReader &reader) { return uprightSize(reader); });
}

QImage Picture::toImage() const
{
    if (!m_image.isNull() || isNull())
        return m_image;
    return withReader(*this, [](QImageReader &reader) { return reader.read(); });
}

bool Picture::operator==(const Picture &other) const
{
    // Compares the sources, not the decoded pixels: one photo held as a path and as bytes counts
    // as different.
    return m_path == other.m_path && m_encoded == other.m_encoded && m_image == other.m_image;
}
