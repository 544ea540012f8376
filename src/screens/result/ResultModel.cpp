/*
 * Backs the screen that shows one finished creation. The creation handed in is looked up by id in
 * the gallery, and updateCurrent() repeats that whenever the creation, the gallery or its contents
 * change, then reloads the picture if needed and asks to close once the creation has been deleted.
 * Pictures are decoded on a worker thread, with a counter to drop outdated results. Saving and
 * sharing start from the encoded file and strip its text when the recipe is to stay out. Enhancing
 * and running again go through the generator, which delivers its result to m_enhanced or its error
 * to the save message.
 */
#include "ResultModel.h"

#include "GalleryStore.h"
#include "GenerationRequest.h"
#include "Generator.h"
#include "PhotoSlotLoader.h"
#include "Recipe.h"
#include "ThumbnailCache.h"
#include "platform/PhotoLibrary.h"
#include "platform/Preferences.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QDir>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent>
#include <algorithm>

using platform::PhotoLibrary;

namespace {
// Runs `work` on the main thread, whatever thread the platform answered on.
template<typename Work>
void onMainThread(Work work)
{
    // The queued connection defers the work even when the caller is already on the main thread, so
    // it never runs inside the platform's callback.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}
} // namespace

ResultModel::ResultModel(QObject *parent)
    : QObject(parent)
{
}

// Returns the gallery's copy of the creation, found by id, or the one passed in when the list does
// not hold it.
Creation ResultModel::current(const Creation &creation, const QList<Creation> &creations)
{
    for (const Creation &c : creations) {
        if (c.id == creation.id)
            return c;
    }
    return creation;
}

std::optional<QByteArray> ResultModel::readPicture(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Checks only that a format is recognised and a size can be read. The pixels are not decoded,
    // and the caller gets the file's bytes unchanged.
    if (!reader.canRead() || !reader.size().isValid())
        return std::nullopt;
    return bytes;
}

bool ResultModel::includesRecipe()
{
    // The recipe is included until the preference says otherwise.
    return platform::Preferences::standard().boolValue(kIncludeRecipeKey, true);
}

QByteArray ResultModel::exportedBytes(const QByteArray &bytes, bool includeRecipe)
{
    return includeRecipe ? bytes : gallery::withoutText(bytes);
}

// Named after the creation's id, so sharing the same creation again replaces its earlier copy.
QString ResultModel::shareCopyPath(const Creation &creation)
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/share/")
        + creation.idText() + QStringLiteral(".png");
}

QString ResultModel::savedText()
{
    return tr("Saved to Photos ✓");
}

QString ResultModel::saveFailedText()
{
    return tr("Couldn't save the image.");
}

QString ResultModel::accessDeniedText()
{
    return tr("Allow photo access in Settings to save images.");
}

QVariant ResultModel::creationForQml() const
{
    return m_creation ? QVariant::fromValue(*m_creation) : QVariant();
}

void ResultModel::setCreation(const QVariant &value)
{
    // Any other type, an undefined value from QML included, is reported and leaves the present
    // creation in place.
    if (value.metaType() != QMetaType::fromType<Creation>()) {
        qWarning("ResultModel: creation must be a Creation");
        return;
    }
    setCreation(value.value<Creation>());
}

void ResultModel::setCreation(const Creation &creation)
{
    if (m_creation == creation)
        return;
    m_creation = creation;
    emit creationChanged();
    emit canRunAgainChanged();
    updateCurrent();
}

GalleryStore *ResultModel::gallery() const
{
    return m_gallery;
}

void ResultModel::setGallery(GalleryStore *store)
{
    if (store == m_gallery)
        return;
    // Without this, changes in the former store would still trigger updateCurrent().
    if (m_gallery)
        disconnect(m_gallery, nullptr, this, nullptr);
    m_gallery = store;
    if (store)
        connect(store, &GalleryStore::creationsChanged, this, &ResultModel::creationsChanged);
    emit galleryChanged();
    updateCurrent();
}

generation::Generator *ResultModel::generator() const
{
    return m_generator;
}

void ResultModel::setGenerator(generation::Generator *g)
{
    if (g == m_generator)
        return;
    m_generator = g;
    emit generatorChanged();
    emit canRunAgainChanged();
}

void ResultModel::creationsChanged()
{
    updateCurrent();
}

void ResultModel::updateCurrent()
{
    if (!m_creation)
        return;
    const Creation next = m_gallery ? current(*m_creation, m_gallery->creations()) : *m_creation;
    // Once filed, leaving the gallery means deleted, wherever that happened: the screen closes
    // rather than keep an empty frame whose actions do nothing.
    const bool inGallery = m_gallery && std::any_of(m_gallery->creations().cbegin(), m_gallery->creations().cend(),
                                                    [&](const Creation &c) { return c.id == m_creation->id; });
    // Before the creation has been seen in the gallery, its absence only means that it is not
    // filed yet, so the screen stays open.
    if (inGallery)
        m_inGallery = true;
    else if (m_inGallery && !m_dismissed) {
        m_dismissed = true;
        emit dismissRequested();
    }
    // Compared before m_current is overwritten and announced afterwards, so handlers of the signal
    // read the new value. picturePath() below also depends on the new m_current.
    const bool changed = next != m_current;
    m_current = next;
    if (changed)
        emit currentChanged();
    // The picture follows the file: another file, or this one gone, means reading again.
    const QString path = picturePath();
    // Reads again when the path differs, when the file behind the shown picture has disappeared,
    // or when there is no picture and none is loading. The last case gives a failed read another
    // try at the next gallery change.
    if (path != m_picturePath || (!m_picture.isNull() && !QFileInfo::exists(path)) || (m_picture.isNull() && !pictureLoading()))
        loadPicture();
}

QString ResultModel::picturePath() const
{
    if (!m_creation || !m_gallery)
        return {};
    return m_gallery->filePath(m_current);
}

void ResultModel::loadPicture()
{
    const QString path = picturePath();
    m_picturePath = path;
    // The gallery's thumbnail, when it is in memory, stands in until the picture is decoded:
    // the screen never shows an empty picture area first.
    if (m_picture.isNull() && !path.isEmpty())
        m_picture = ThumbnailCache::shared().cachedInMemory(path);
    // Each read keeps its own number. If read 4 finishes after read 5 was started, 4 no longer
    // equals the counter and its image is dropped, but m_pictureLoads still goes down for both.
    const quint64 generation = ++m_pictureGeneration;
    ++m_pictureLoads;
    emit pictureChanged();
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, generation] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        --m_pictureLoads;
        // Only the newest read counts.
        if (generation == m_pictureGeneration)
            m_picture = image;
        emit pictureChanged();
    });
    // The worker captures only the path, by value, and never touches the model. An empty path
    // yields a null image, which clears the picture when it arrives.
    watcher->setFuture(QtConcurrent::run([path] {
        return path.isEmpty() ? QImage() : PhotoSlotLoader::decode(path, kDisplayMaxSide);
    }));
}

QVariant ResultModel::currentForQml() const
{
    return m_creation ? QVariant::fromValue(m_current) : QVariant();
}

QVariant ResultModel::pictureForQml() const
{
    // Wrapping nullptr gives QML a null, where an empty QVariant would arrive as undefined.
    return m_picture.isNull() ? QVariant::fromValue(nullptr) : QVariant::fromValue(m_picture);
}

QVariant ResultModel::enhancedForQml() const
{
    return m_enhanced ? QVariant::fromValue(*m_enhanced) : QVariant::fromValue(nullptr);
}

QVariant ResultModel::saveMessageForQml() const
{
    return m_saveMessage ? QVariant(*m_saveMessage) : QVariant::fromValue(nullptr);
}

void ResultModel::setSaveMessage(const std::optional<QString> &message, const QString &detail)
{
    if (m_saveMessage == message && m_saveDetail == detail)
        return;
    m_saveMessage = message;
    m_saveDetail = detail;
    emit saveMessageChanged();
}

void ResultModel::setEnhanced(const std::optional<Creation> &creation)
{
    if (m_enhanced == creation)
        return;
    m_enhanced = creation;
    emit enhancedChanged();
}

void ResultModel::save()
{
    // Read before permission is asked, so the bytes saved are those of the picture at the time of
    // the press, however long the answer takes.
    std::optional<QByteArray> bytes = readPicture(picturePath());
    if (!bytes)
        return;
    bytes = exportedBytes(*bytes, includesRecipe());
    QPointer<ResultModel> self(this);
    PhotoLibrary &library = PhotoLibrary::shared();
    library.requestAddAuthorization([self, &library, bytes = *bytes](PhotoLibrary::Authorization answer) {
        // The model is checked only after the hop to the main thread, because it may be destroyed
        // while the call is queued. The same applies to the second hop, after addPicture().
        onMainThread([self, &library, bytes, answer] {
            if (!self)
                return;
            if (answer != PhotoLibrary::Authorization::Authorized && answer != PhotoLibrary::Authorization::Limited) {
                self->setSaveMessage(accessDeniedText());
                emit self->saveFinished();
                return;
            }
            library.addPicture(bytes, [self, &library](bool ok) {
                onMainThread([self, ok, &library] {
                    if (!self)
                        return;
                    // The notice says where the picture went, so the user can find it.
                    const QString place = library.location();
                    // The place is given only for a successful save with a known location;
                    // otherwise the detail is empty, which also clears that of an earlier save.
                    self->setSaveMessage(ok ? savedText() : saveFailedText(),
                                         ok && !place.isEmpty() ? tr("In %1").arg(place) : QString());
                    emit self->saveFinished();
                });
            });
        });
    });
}

QVariantList ResultModel::shareItems() const
{
    const QString path = picturePath();
    QImageReader reader(path);
    if (path.isEmpty() || !reader.canRead())
        return {};
    // With the recipe included, the gallery's own file is shared and no copy is made.
    if (includesRecipe())
        return {QUrl::fromLocalFile(path)};
    const std::optional<QByteArray> bytes = readPicture(path);
    const QString copy = shareCopyPath(m_current);
    QDir().mkpath(QFileInfo(copy).absolutePath());
    // QSaveFile puts the file in place only on commit(), so a failed write never leaves a partial
    // copy under the shared name.
    QSaveFile file(copy);
    const QByteArray stripped = bytes ? exportedBytes(*bytes, false) : QByteArray();
    // Sharing the recipe the user chose to keep private would be worse than sharing nothing.
    if (stripped.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(stripped) != stripped.size()
        || !file.commit())
        return {};
    return {QUrl::fromLocalFile(copy)};
}

void ResultModel::toggleFavorite()
{
    if (m_gallery && m_creation)
        m_gallery->toggleFavorite(m_current.id);
}

void ResultModel::enhance()
{
    if (!m_generator)
        return;
    const std::optional<QByteArray> bytes = readPicture(picturePath());
    if (!bytes)
        return;
    // The result is kept apart in m_enhanced, so the creation on screen stays as it is. A failure
    // appears in the same notice as saving.
    m_generator->start(
        GenerationRequest::enhance(Picture::fromEncoded(*bytes)), this,
        [this](const Creation &creation) { setEnhanced(creation); },
        [this](const QString &message, bool) { setSaveMessage(message); });
}

bool ResultModel::canRunAgain() const
{
    // Looks up the id of the creation handed in, so the answer is yes only while the generator
    // still has a request for it.
    return m_generator && m_creation && m_generator->requestFor(m_creation->id).has_value();
}

void ResultModel::again()
{
    if (!m_generator || !m_creation)
        return;
    auto request = m_generator->requestFor(m_creation->id);
    if (!request)
        return;
    m_generator->startAgain(
        std::move(*request), this, [this](const Creation &creation) { setEnhanced(creation); },
        [this](const QString &message, bool) { setSaveMessage(message); });
}

void ResultModel::deleteCurrent()
{
    if (!m_gallery || !m_creation)
        return;
    m_gallery->deleteCreation(m_current);
    // Deleting may already have led through creationsChanged() to updateCurrent(), which asks to
    // close the screen and sets this flag. A creation that was never filed gets its request here.
    if (!m_dismissed) {
        m_dismissed = true;
        emit dismissRequested();
    }
}

void ResultModel::clearEnhanced()
{
    setEnhanced(std::nullopt);
}

void ResultModel::confirmCopied()
{
    // Only shows the notice; the copying itself is not done here.
    setSaveMessage(tr("Image copied."));
}

void ResultModel::clearSaveMessage()
{
    // A notice stays until another replaces it or this is called, as no timer here removes it.
    setSaveMessage(std::nullopt);
}
