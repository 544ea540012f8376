#pragma once
// Turns what the user picked (a library file, a camera frame) into the picture a photo slot
// holds: upright (EXIF orientation applied) and no larger than the upload size, decoded on
// the thread pool. A 48-megapixel photo therefore never sits in memory at full size: the
// reader decodes it straight at the reduced size.
#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QSize>
#include <QUrl>
#include <QVariant>

class QIODevice;

class PhotoSlotLoader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Loads started and not yet finished.
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)
    // File-dialog filters for the formats this build can decode.
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)

public:
    // The longer side a slot keeps: what the upload is prepared at.
    static constexpr int kMaxSide = 1536;

    explicit PhotoSlotLoader(QObject *parent = nullptr);

    int pending() const { return m_pending; }
    QStringList nameFilters() const;

    // Each call is its own load: `loaded` with the picture, or `failed`, then `finished`.
    Q_INVOKABLE void loadFile(const QUrl &url);
    // A camera frame (a QImage in the variant); a null frame reports `loaded(null)`.
    Q_INVOKABLE void loadImage(const QVariant &image);

    // What the clipboard holds: a picture, or the URL of a local picture file. False (and no
    // load) when it holds neither.
    Q_INVOKABLE bool loadClipboard();

    // Decodes upright and at most maxSide on the longer side; a null image when it is no picture.
    static QImage decode(const QString &filePath, int maxSide = kMaxSide);
    static QImage decode(QIODevice *device, int maxSide = kMaxSide);
    // Scales a decoded picture down to at most maxSide on the longer side.
    static QImage fitWithin(const QImage &image, int maxSide = kMaxSide);

signals:
    void loaded(const QVariant &image);
    void failed();
    void finished();
    void pendingChanged();

private:
    template<typename Work>
    void start(Work work);

    int m_pending = 0;
};
