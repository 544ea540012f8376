/*
 * Turns a mixed list of images, URLs and strings into a clipboard entry, a saved file or a request
 * to another application. Values are recognised by their exact type, without conversion.
 * pictureOf() finds the first picture that loads and, when it came from a file, that file's path;
 * copy(), suggestedFileName() and saveAs() build on it. openWithDefaultApp() works separately and
 * acts on the first URL or image it meets.
 */
#include "ShareActions.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

namespace {
bool isImageFile(const QUrl &url)
{
    // The format is detected by reading the file, so an unreadable file counts as no image.
    return url.isLocalFile() && !QImageReader::imageFormat(url.toLocalFile()).isEmpty();
}

QUrl urlOf(const QVariant &item)
{
    // toUrl() would also convert a string, and plain text would then be taken for a link.
    if (item.metaType() == QMetaType::fromType<QUrl>())
        return item.toUrl();
    return {};
}
}

QImage ShareActions::pictureOf(const QVariantList &items, QString *sourceFile)
{
    // An image that is null or fails to load is passed over for the next item. sourceFile is
    // written only for a picture read from a file, so callers start with an empty string and test
    // it afterwards.
    for (const QVariant &item : items) {
        if (item.metaType() == QMetaType::fromType<QImage>()) {
            const QImage image = item.value<QImage>();
            if (!image.isNull())
                return image;
        }
        const QUrl url = urlOf(item);
        if (isImageFile(url)) {
            QImageReader reader(url.toLocalFile());
            // Applies the orientation stored in the file, so a photo taken sideways comes out
            // upright.
            reader.setAutoTransform(true);
            const QImage image = reader.read();
            if (!image.isNull()) {
                if (sourceFile)
                    *sourceFile = url.toLocalFile();
                return image;
            }
        }
    }
    return {};
}

bool ShareActions::hasPicture(const QVariantList &items) const
{
    for (const QVariant &item : items) {
        if (item.metaType() == QMetaType::fromType<QImage>() && !item.value<QImage>().isNull())
            return true;
        // Only the format is checked, without decoding, so pictureOf() can still come back null
        // after a true answer.
        if (isImageFile(urlOf(item)))
            return true;
    }
    return false;
}

bool ShareActions::copy(const QVariantList &items)
{
    auto *mime = new QMimeData;
    QStringList texts;
    QList<QUrl> files;
    bool any = false;
    QString source;
    // The clipboard gets the first picture as image data, while all local files go in as URLs and
    // links and strings as lines of text; the receiving application picks what it understands.
    const QImage picture = pictureOf(items, &source);
    if (!picture.isNull()) {
        mime->setImageData(picture);
        any = true;
    }
    for (const QVariant &item : items) {
        const QUrl url = urlOf(item);
        if (url.isLocalFile())
            files.append(url);
        else if (url.isValid())
            texts.append(url.toString());
        else if (item.metaType() == QMetaType::fromType<QString>() && !item.toString().isEmpty())
            texts.append(item.toString());
    }
    if (!files.isEmpty()) {
        mime->setUrls(files);
        any = true;
    }
    if (!texts.isEmpty()) {
        mime->setText(texts.join(QLatin1Char('\n')));
        any = true;
    }
    if (!any) {
        // The clipboard takes ownership only in setMimeData(), so this early return has to free
        // the data itself.
        delete mime;
        return false;
    }
    QGuiApplication::clipboard()->setMimeData(mime);
    return true;
}

QString ShareActions::suggestedFileName(const QVariantList &items) const
{
    QString source;
    // Called for the path alone; the decoded picture is dropped.
    pictureOf(items, &source);
    if (!source.isEmpty())
        return QFileInfo(source).fileName();
    return QStringLiteral("Lumora.png");
}

bool ShareActions::saveAs(const QVariantList &items, const QUrl &target)
{
    if (!target.isLocalFile())
        return false;
    QString source;
    const QImage picture = pictureOf(items, &source);
    if (picture.isNull())
        return false;
    const QString path = target.toLocalFile();
    // Lower case makes photo.JPG saved as copy.jpg a plain copy. The names jpg and jpeg still
    // differ, so that pair is encoded anew.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Same format as the source file: copy the bytes, so nothing is re-encoded.
    if (!source.isEmpty() && QFileInfo(source).suffix().toLower() == suffix) {
        QFile in(source);
        QSaveFile out(path);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
            return false;
        // A failed write is remembered by QSaveFile and makes commit() return false.
        out.write(in.readAll());
        return out.commit();
    }
    // QSaveFile replaces the target only at commit(), so returning early on a failed encode leaves
    // an existing file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A name without a suffix is saved as PNG; a suffix with no matching encoder makes save()
    // fail.
    const QByteArray format = suffix.isEmpty() ? QByteArray("png") : suffix.toLatin1();
    if (!picture.save(&out, format.constData()))
        return false;
    return out.commit();
}

bool ShareActions::openWithDefaultApp(const QVariantList &items)
{
    for (const QVariant &item : items) {
        const QUrl url = urlOf(item);
        // The first usable item decides the result; later ones are not tried even if opening
        // fails.
        if (url.isValid() && !url.isEmpty())
            return QDesktopServices::openUrl(url);
        if (item.metaType() == QMetaType::fromType<QImage>()) {
            // A picture held only in memory is written to a temporary file the other application can read.
            const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/shared");
            QDir().mkpath(dir);
            // A fresh name for each call avoids overwriting a picture that another application may
            // still have open.
            const QString path = dir + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png");
            if (!item.value<QImage>().save(path, "PNG"))
                return false;
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        }
    }
    return false;
}
