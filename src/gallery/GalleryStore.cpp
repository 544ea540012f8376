#include "GalleryStore.h"

#include "CreationListModel.h"
#include "FolderListing.h"
#include "GalleryIndex.h"
#include "LegacyGallery.h"
#include "platform/DocumentsDirectory.h"
#include "platform/Preferences.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

namespace {
const QString kIndexName = QStringLiteral("index.json");
// Qt maps PNG "quality" q to zlib level (100 - q) * 9 / 91; 50 gives level 4.
constexpr int kPngQuality = 50;

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0));
}

}

GalleryStore::GalleryStore(QObject *parent)
    : GalleryStore(defaultDirectory(), platform::Preferences::standard(),
                   gallery::defaultLegacyPreferenceFiles(), parent)
{
}

GalleryStore::GalleryStore(const QString &galleryDirectory, platform::Preferences &preferences,
                           const QStringList &legacyPreferenceFiles, QObject *parent)
    : QObject(parent)
    , m_directory(QDir(galleryDirectory).absolutePath())
    , m_preferences(preferences)
    , m_legacyPreferenceFiles(legacyPreferenceFiles)
    , m_model(new CreationListModel(this))
{
    load();
    importLegacyGallery();
}

GalleryStore::~GalleryStore() = default;

QString GalleryStore::defaultDirectory()
{
    return platform::DocumentsDirectory::path() + QStringLiteral("/gallery");
}

QString GalleryStore::indexPath() const
{
    return m_directory + QLatin1Char('/') + kIndexName;
}

QVariantList GalleryStore::creationsForQml() const
{
    if (!m_qmlList) {
        QVariantList list;
        list.reserve(m_creations.size());
        for (const Creation &c : m_creations)
            list.append(QVariant::fromValue(c));
        m_qmlList = std::move(list);
    }
    return *m_qmlList;
}

void GalleryStore::changed()
{
    m_qmlList.reset();
    emit creationsChanged();
}

QString GalleryStore::filePath(const Creation &creation) const
{
    if (creation.fileName) {
        if (!isPlainFileName(*creation.fileName))
            return {};
        return m_directory + QLatin1Char('/') + *creation.fileName;
    }
    return m_directory + QLatin1Char('/') + creation.idText() + QStringLiteral(".png");
}

QString GalleryStore::sourcePath(const Creation &creation) const
{
    return m_directory + QLatin1Char('/') + creation.idText() + QStringLiteral(".source.jpg");
}

QUrl GalleryStore::sourceURL(const Creation &creation) const
{
    // A damaged or foreign file means no comparison rather than a broken one.
    const QString path = sourcePath(creation);
    QImageReader reader(path);
    return QFileInfo(path).isFile() && reader.canRead() ? QUrl::fromLocalFile(path) : QUrl();
}

QVariantMap GalleryStore::recipe(const Creation &creation) const
{
    const auto found = gallery::readRecipeFile(filePath(creation));
    if (!found)
        return {};
    return {
        {QStringLiteral("title"), found->title},
        {QStringLiteral("description"), found->description},
        {QStringLiteral("software"), found->software},
        {QStringLiteral("created"), found->created},
        {QStringLiteral("mode"), found->mode},
        {QStringLiteral("templateId"), found->templateId},
        {QStringLiteral("option"), found->option},
        {QStringLiteral("text"), found->text},
        {QStringLiteral("prompt"), found->prompt},
        {QStringLiteral("aspectRatio"), found->aspectRatio},
        {QStringLiteral("requestId"), found->requestId},
    };
}

QSize GalleryStore::pictureSize(const Creation &creation) const
{
    const QString path = filePath(creation);
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.size();
}

QUrl GalleryStore::fileURL(const Creation &creation) const
{
    const QString path = filePath(creation);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

void GalleryStore::load()
{
    QFile file(indexPath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_indexUnreadable = true;
        return;
    }
    auto decoded = gallery::decodeIndex(file.readAll());
    if (!decoded) {
        m_indexUnreadable = true;
        return;
    }
    // Creations whose picture is gone are dropped; one listing of the folder answers for all.
    const auto listing = gallery::FolderListing::read(m_directory);
    decoded->removeIf([&](const Creation &c) {
        // A name that would leave the folder is not this gallery's file.
        if (c.fileName && !isPlainFileName(*c.fileName))
            return true;
        if (!listing)
            return !QFileInfo(filePath(c)).isFile();
        return c.fileName ? !listing->containsFile(*c.fileName) : !listing->containsCreationFile(c.id);
    });
    m_creations = std::move(*decoded);
}

void GalleryStore::importLegacyGallery()
{
    if (m_preferences.boolValue(gallery::kImportedLegacyKey))
        return;
    QList<Creation> converted;
    if (const auto text = gallery::readLegacyList(m_preferences, m_legacyPreferenceFiles)) {
        converted = gallery::convertLegacyList(*text, [this](const QString &name) {
            return QFileInfo(m_directory + QLatin1Char('/') + name).isFile();
        });
    }
    // A previous run may have saved the import and died before it set the flag; files
    // that are already listed are not taken a second time.
    QSet<QString> listed;
    for (const Creation &c : std::as_const(m_creations)) {
        if (c.fileName)
            listed.insert(*c.fileName);
    }
    converted.removeIf([&](const Creation &c) { return listed.contains(*c.fileName); });

    if (!converted.isEmpty()) {
        QList<Creation> merged = m_creations + converted;
        std::stable_sort(merged.begin(), merged.end(),
                         [](const Creation &a, const Creation &b) { return a.date > b.date; });
        m_model->beginResetModel();
        m_creations = std::move(merged);
        m_model->endResetModel();
        changed();
        // Unsaved, the import is tried again at the next start rather than lost.
        if (!saveIndex())
            return;
    }
    m_preferences.setValue(gallery::kImportedLegacyKey, true);
}

// What goes into a creation's file: PNG as it came, any other picture re-encoded as
// PNG, anything else unchanged.
QByteArray GalleryStore::pictureData(const QByteArray &bytes)
{
    static const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.startsWith(pngSignature))
        return bytes;
    QBuffer input;
    input.setData(bytes);
    QImageReader reader(&input);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return bytes;
    QByteArray png;
    QBuffer output(&png);
    output.open(QIODevice::WriteOnly);
    // zlib level 4 takes about a third of the time of the default level for a 2048x2048
    // photo, for files about 6% larger.
    if (!image.save(&output, "PNG", kPngQuality))
        return bytes;
    return png;
}

Creation GalleryStore::add(const QByteArray &resultBytes, const QString &title)
{
    return add(resultBytes, title, gallery::Recipe());
}

std::optional<Creation> GalleryStore::creationForRequest(const QString &requestId) const
{
    if (requestId.isEmpty())
        return std::nullopt;
    for (const Creation &c : m_creations)
        if (c.requestId && c.requestId->compare(requestId, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

Creation GalleryStore::add(const QByteArray &resultBytes, const QString &title, const QString &requestId)
{
    gallery::Recipe recipe;
    recipe.requestId = requestId;
    return add(resultBytes, title, recipe);
}

Creation GalleryStore::add(const QByteArray &resultBytes, const QString &title, const gallery::Recipe &recipe,
                           const QByteArray &sourcePhoto)
{
    // Once per generation request: a result picked up again after a crash is not filed twice.
    const QString &requestId = recipe.requestId;
    if (const auto filed = creationForRequest(requestId))
        return *filed;
    Creation c;
    if (!requestId.isEmpty())
        c.requestId = requestId.toUpper();
    c.id = QUuid::createUuid();
    c.title = title;
    c.date = QDateTime::currentDateTimeUtc();
    c.isFavorite = false;

    ensureDirectory();
    QByteArray data = pictureData(resultBytes);
    if (!recipe.isEmpty())
        data = gallery::withRecipe(data, recipe);
    // The source first: once the index names the creation, its comparison is complete.
    if (!sourcePhoto.isEmpty())
        writeAtomically(sourcePath(c), sourcePhoto);
    writeAtomically(filePath(c), data);

    m_model->beginInsertRows({}, 0, 0);
    m_creations.prepend(c);
    m_model->endInsertRows();
    changed();
    saveIndex();
    return c;
}

void GalleryStore::toggleFavorite(const QUuid &id)
{
    const auto it = std::find_if(m_creations.begin(), m_creations.end(),
                                 [&](const Creation &c) { return c.id == id; });
    if (it == m_creations.end())
        return;
    it->isFavorite = !it->isFavorite;
    const QModelIndex index = m_model->index(int(it - m_creations.begin()));
    emit m_model->dataChanged(index, index, {CreationListModel::IsFavoriteRole, CreationListModel::CreationRole});
    changed();
    saveIndex();
}

void GalleryStore::toggleFavorite(const QString &id)
{
    const QUuid uuid = QUuid::fromString(id);
    if (!uuid.isNull())
        toggleFavorite(uuid);
}

void GalleryStore::deleteCreation(const Creation &creation)
{
    const QString path = filePath(creation);
    if (!path.isEmpty())
        QFile::remove(path);
    QFile::remove(sourcePath(creation));
    bool removed = false;
    for (qsizetype row = m_creations.size() - 1; row >= 0; --row) {
        if (m_creations.at(row).id != creation.id)
            continue;
        m_model->beginRemoveRows({}, int(row), int(row));
        m_creations.removeAt(row);
        m_model->endRemoveRows();
        removed = true;
    }
    if (removed)
        changed();
    saveIndex();
}

bool GalleryStore::saveIndex()
{
    ensureDirectory();
    if (m_indexUnreadable) {
        if (!moveUnreadableIndexAside())
            return false;
        m_indexUnreadable = false;
    }
    return writeAtomically(indexPath(), gallery::encodeIndex(m_creations));
}

bool GalleryStore::ensureDirectory()
{
    if (QDir().mkpath(m_directory))
        return true;
    emit storageFailed(m_directory);
    return false;
}

bool GalleryStore::moveUnreadableIndexAside()
{
    const QString index = indexPath();
    if (!QFileInfo::exists(index))
        return true;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    QString target = index + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = index + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    if (QFile::rename(index, target))
        return true;
    // Overwriting it now would destroy its records; keep the changes in memory instead.
    emit storageFailed(index);
    return false;
}

bool GalleryStore::writeAtomically(const QString &path, const QByteArray &data)
{
    // QSaveFile writes a temporary file beside `path`, syncs it and renames it over.
    // Qt 6.4's commit() reports success when the final flush was cut short (a full
    // disk), which would rename a truncated file into place: flush and check first.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()
        || !file.commit()) {
        file.cancelWriting();
        emit storageFailed(path);
        return false;
    }
    return true;
}
