/*
 * Lists picture files as a model: refresh() hands a copy of the folder list to scan() on the
 * thread pool, and the finished handler, back on this object's thread, passes the sorted result to
 * apply(). m_watcher doubles as the busy flag, so one scan runs at a time and calls made meanwhile
 * collapse into a single further scan. scan() touches no members, which is what lets it run beside
 * the model.
 */
#include "PictureLibrary.h"

#include "PhotoLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent>
#include <algorithm>

PictureLibrary::PictureLibrary(QObject *parent)
    : QAbstractListModel(parent)
{
}

PictureLibrary::~PictureLibrary()
{
    // A scan under way is not cancelled, so destruction can take as long as the rest of it.
    if (m_watcher)
        m_watcher->waitForFinished();
}

QStringList PictureLibrary::defaultFolders()
{
    QStringList folders;
    const QString home = QDir::homePath();
    for (auto location : {QStandardPaths::PicturesLocation, QStandardPaths::DesktopLocation,
                          QStandardPaths::DownloadLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        // Without a folder of its own, a location falls back to the home folder: not a picture folder.
        if (!folder.isEmpty() && QDir(folder) != QDir(home))
            folders << folder;
    }
    folders << platform::DesktopPhotoLibrary::defaultFolder();
    return folders;
}

bool PictureLibrary::isPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // The size comes from the format handler without decoding the pixels; a format whose handler
    // reports no size counts as no picture.
    return reader.canRead() && reader.size().isValid() && !reader.size().isEmpty();
}

QList<PictureLibrary::Entry> PictureLibrary::scan(const QStringList &folders)
{
    QList<Entry> entries;
    QSet<QString> seen;
    for (const QString &folder : folders) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::NoSort);
        for (const QFileInfo &file : files) {
            const QString canonical = file.canonicalFilePath();
            // These cheap tests come before isPicture(), which opens the file. The canonical path
            // is empty for a broken link or a file that has just vanished.
            if (canonical.isEmpty() || seen.contains(canonical) || file.size() == 0)
                continue;
            seen.insert(canonical);
            if (isPicture(file.absoluteFilePath()))
                entries.append({file.absoluteFilePath(), file.lastModified()});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.modified != b.modified)
            return a.modified > b.modified;
        // The path settles equal times, so unchanged folders give an equal list and apply() can
        // skip the reset.
        return a.path < b.path;
    });
    return entries;
}

void PictureLibrary::setFolders(const QStringList &folders)
{
    // Setting the folders starts no scan; the model keeps its old entries until refresh() is
    // called.
    if (m_folders == folders)
        return;
    m_folders = folders;
    emit foldersChanged();
}

QUrl PictureLibrary::browseFolder() const
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QUrl::fromLocalFile(!pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
}

void PictureLibrary::refresh()
{
    if (m_watcher) {
        m_again = true; // the folders may have changed since this scan started
        return;
    }
    const QStringList folders = m_folders.isEmpty() ? defaultFolders() : m_folders;
    m_watcher = new QFutureWatcher<QList<Entry>>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, [this] {
        const QList<Entry> entries = m_watcher->result();
        // Deleted later because this runs inside the watcher's own signal. The pointer is cleared
        // first so that isScanning() is false when scanningChanged goes out and the repeated
        // refresh() below can start.
        m_watcher->deleteLater();
        m_watcher = nullptr;
        apply(entries);
        emit scanningChanged();
        if (m_again) {
            m_again = false;
            refresh();
        }
    });
    m_watcher->setFuture(QtConcurrent::run([folders] { return scan(folders); }));
    emit scanningChanged();
}

void PictureLibrary::apply(const QList<Entry> &entries)
{
    // An unchanged result causes no reset, so views keep their position and selection.
    if (entries == m_entries)
        return;
    const int before = int(m_entries.size());
    beginResetModel();
    m_entries = entries;
    endResetModel();
    if (before != m_entries.size())
        emit countChanged();
}

int PictureLibrary::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PictureLibrary::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case FileNameRole:
        return QFileInfo(entry.path).fileName();
    case FileUrlRole:
        return QUrl::fromLocalFile(entry.path);
    case PathRole:
        return entry.path;
    case ModifiedRole:
        return entry.modified;
    default:
        return {};
    }
}

QHash<int, QByteArray> PictureLibrary::roleNames() const
{
    return {{FileUrlRole, "fileUrl"}, {FileNameRole, "fileName"}, {PathRole, "path"}, {ModifiedRole, "modified"}};
}
