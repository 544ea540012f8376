#pragma once
// The user's creations, kept on the device: the list in memory (newest first), mirrored
// to "index.json" in the gallery folder, one picture file per creation. Main thread only.
//
// Crash safety: every file is replaced atomically (temporary file in the same folder,
// flushed, renamed), a picture is on disk before the index names it, and an index that
// cannot be decoded is moved aside ("index.json.unreadable-<time>") before the next save
// replaces it. File-system failures never throw and never stop the operation: the change
// stays in memory and storageFailed() says which file could not be written.
#include "Creation.h"
#include "Recipe.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QSize>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace platform {
class Preferences;
}
class CreationListModel;

class GalleryStore : public QObject
{
    Q_OBJECT
    // The creations as gadgets, newest first; QML grids may prefer `model`.
    Q_PROPERTY(QVariantList creations READ creationsForQml NOTIFY creationsChanged)
    // The same list as an item model that reports inserts, removals and single-role changes.
    Q_PROPERTY(CreationListModel *model READ model CONSTANT)

public:
    // The app's store: the documents folder + "gallery", the standard preferences and the
    // previous version's preference files where its framework keeps them.
    explicit GalleryStore(QObject *parent = nullptr);
    GalleryStore(const QString &galleryDirectory, platform::Preferences &preferences,
                 const QStringList &legacyPreferenceFiles, QObject *parent = nullptr);
    ~GalleryStore() override;

    static QString defaultDirectory();
    QString directory() const { return m_directory; }

    const QList<Creation> &creations() const { return m_creations; }
    QVariantList creationsForQml() const;
    CreationListModel *model() const { return m_model; }

    // Files `resultBytes` under a new creation, first in the list. PNG bytes are kept as
    // they are, other pictures are re-encoded as PNG, bytes that are no picture are kept
    // unchanged; the file is "<ID>.png" either way.
    Creation add(const QByteArray &resultBytes, const QString &title);
    // The same, once per generation request: when a creation of `requestId` is already listed
    // it is returned and nothing is written (a result picked up again after a crash).
    Creation add(const QByteArray &resultBytes, const QString &title, const QString &requestId);
    std::optional<Creation> creationForRequest(const QString &requestId) const;
    // The same, with the recipe written into the PNG's text chunks and, when given, the photo
    // the creation was made from (as uploaded) kept beside it for comparison.
    Creation add(const QByteArray &resultBytes, const QString &title, const gallery::Recipe &recipe,
                 const QByteArray &sourcePhoto = {});
    // The bytes `add` writes for `resultBytes`. Safe on any thread: a caller on the main
    // thread prepares a large picture elsewhere and hands `add` PNG, which it keeps as is.
    static QByteArray pictureData(const QByteArray &resultBytes);
    // Flips the favourite flag of the first creation with `id`; unknown ids change nothing.
    void toggleFavorite(const QUuid &id);
    Q_INVOKABLE void toggleFavorite(const QString &id);
    // Removes the creation's file and every creation with its id, then saves the index.
    Q_INVOKABLE void deleteCreation(const Creation &creation);
    // Where the creation's picture lives; empty for a file name that would leave the folder.
    Q_INVOKABLE QUrl fileURL(const Creation &creation) const;
    QString filePath(const Creation &creation) const;
    // The photo a creation was made from: "<ID>.source.jpg" beside its picture. The index
    // does not name it, so older builds read the index unchanged and ignore the file.
    QString sourcePath(const Creation &creation) const;
    // The source photo's location when that file exists, else an empty URL.
    Q_INVOKABLE QUrl sourceURL(const Creation &creation) const;
    // The recipe in the creation's picture; an empty map when there is none or it is unreadable.
    Q_INVOKABLE QVariantMap recipe(const Creation &creation) const;
    // The picture's pixel size from its header (nothing decoded); invalid when unreadable.
    Q_INVOKABLE QSize pictureSize(const Creation &creation) const;
    // Writes "index.json" from the list. False when the file could not be replaced.
    bool saveIndex();

signals:
    void creationsChanged();
    // A file of the gallery could not be written, renamed or created (the change is
    // kept in memory). Nothing in the app has to listen.
    void storageFailed(const QString &path);

private:
    void load();
    void importLegacyGallery();
    void changed();
    bool ensureDirectory();
    bool moveUnreadableIndexAside();
    bool writeAtomically(const QString &path, const QByteArray &data);
    QString indexPath() const;

    QString m_directory;
    platform::Preferences &m_preferences;
    QStringList m_legacyPreferenceFiles;
    QList<Creation> m_creations;
    CreationListModel *m_model = nullptr;
    mutable std::optional<QVariantList> m_qmlList;
    // Set when "index.json" existed but could not be read or decoded at load.
    bool m_indexUnreadable = false;
};
