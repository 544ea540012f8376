#pragma once
// A picture the user supplied. Photos usually arrive as encoded files; keeping them encoded lets the
// upload preparation decode straight at the reduced size (and with the camera's orientation applied)
// instead of decoding twelve megapixels first.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class Picture {
public:
    Picture() = default;
    static Picture fromImage(const QImage &image);
    static Picture fromEncoded(const QByteArray &data);
    static Picture fromFile(const QString &path);

    bool isNull() const;
    // Upright size in points (EXIF orientation applied); invalid when the picture cannot be read.
    QSize size() const;
    // The whole picture, decoded upright (for display).
    QImage toImage() const;

    const QImage &image() const { return m_image; }
    const QByteArray &encoded() const { return m_encoded; }
    const QString &filePath() const { return m_path; }

    bool operator==(const Picture &other) const;

private:
    QImage m_image;
    QByteArray m_encoded;
    QString m_path;
};
