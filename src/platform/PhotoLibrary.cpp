/*
 * Saves encoded pictures as new files, by default in a subfolder of the user's Pictures folder.
 * shared() gives the installed library, or else a desktop instance made on first use. addPicture()
 * hands the work to a thread pool, where writeInto() picks a free name and writes the bytes.
 */
#include "PhotoLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThreadPool>

namespace platform {
namespace {
PhotoLibrary *g_shared = nullptr;

QString suffixFor(const QByteArray &encoded)
{
    // Only the JPEG start bytes FF D8 are tested; other data gets the png suffix.
    return encoded.startsWith("\xFF\xD8") ? QStringLiteral("jpg") : QStringLiteral("png");
}
} // namespace

PhotoLibrary &PhotoLibrary::shared()
{
    if (g_shared)
        return *g_shared;
    static DesktopPhotoLibrary desktop;
    return desktop;
}

void PhotoLibrary::setShared(PhotoLibrary *library)
{
    g_shared = library;
}

DesktopPhotoLibrary::DesktopPhotoLibrary(QString folder, QObject *parent)
    : PhotoLibrary(parent), m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
{
}

QString DesktopPhotoLibrary::defaultFolder()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::home().filePath(QStringLiteral("Pictures"));
    return QDir(pictures).filePath(QStringLiteral("Lumora"));
}

void DesktopPhotoLibrary::requestAddAuthorization(std::function<void(Authorization)> done)
{
    // A desktop user's own folder needs no permission.
    if (done)
        done(Authorization::Authorized);
}

QString DesktopPhotoLibrary::location() const
{
    const QString folder = QDir::cleanPath(m_folder);
    const QString home = QDir::cleanPath(QDir::homePath());
    // The added slash keeps /home/u2 from matching the home /home/u, while /home/u/Pictures
    // becomes ~/Pictures.
    if (folder.startsWith(home + QLatin1Char('/')))
        return QDir::toNativeSeparators(QStringLiteral("~") + folder.mid(home.size()));
    return QDir::toNativeSeparators(folder);
}

void DesktopPhotoLibrary::addPicture(const QByteArray &encoded, std::function<void(bool)> done)
{
    // The task holds copies and never uses this object, so it may outlive it. The callback runs on
    // the pool thread.
    const QString folder = m_folder;
    QThreadPool::globalInstance()->start([folder, encoded, done = std::move(done)] {
        const bool ok = !writeInto(folder, encoded).isEmpty();
        if (done)
            done(ok);
    });
}

QString DesktopPhotoLibrary::writeInto(const QString &folder, const QByteArray &encoded)
{
    if (encoded.isEmpty() || !QDir().mkpath(folder))
        return {};
    const QDir dir(folder);
    const QString stem = QStringLiteral("Lumora ")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    const QString suffix = suffixFor(encoded);
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1.%2").arg(stem, suffix)
                                    : QStringLiteral("%1 (%2).%3").arg(stem).arg(n).arg(suffix);
        QFile file(dir.filePath(name));
        // NewOnly: a picture already in the folder is never overwritten, even by a race.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // An existing file means the name is taken, so the next number is tried. Other
            // failures would repeat for every name and end the search.
            if (file.exists())
                continue;
            return {};
        }
        // Buffered bytes may fail only when flushed, for example on a full disk, so success waits
        // for flush() and a partial file is removed.
        if (file.write(encoded) != encoded.size() || !file.flush()) {
            file.close();
            file.remove();
            return {};
        }
        file.close();
        return file.fileName();
    }
    return {};
}

} // namespace platform
