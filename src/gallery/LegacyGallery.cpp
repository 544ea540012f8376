/*
 * Recovers an earlier gallery list from stored preferences and turns its entries into creations
 * that point at the picture files already in the gallery folder. The text comes from the current
 * preferences or else from the first candidate file that holds it, and is then parsed, checked and
 * converted entry by entry. Nothing is written here: GalleryStore drops entries it already lists,
 * saves the index and sets the flag that ends the import.
 */
#include "LegacyGallery.h"

#include "platform/DocumentsDirectory.h"
#include "platform/Preferences.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <cmath>
#include <limits>

namespace gallery {

namespace {
constexpr qsizetype kTitleLength = 60;

std::optional<QString> listFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    const QJsonValue value = doc.object().value(kLegacyListKey);
    // A malformed file or a root that is no object also ends up here, as an undefined value, so
    // the search goes on to the next file.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// The "id" of a legacy entry as a signed 64-bit integer; fractions are cut off.
std::optional<qint64> legacyNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Integers are taken through the variant because a double is exact only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992 and name another file.
    const QVariant v = value.toVariant();
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    const double d = std::trunc(value.toDouble());
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return std::nullopt;
    return qint64(d);
}
}

QStringList defaultLegacyPreferenceFiles()
{
    const QString name = QStringLiteral("/shared_preferences.json");
    QStringList dirs{platform::DocumentsDirectory::path()};
    if (!platform::DocumentsDirectory::isOverridden()) {
        const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString appId = QGuiApplication::desktopFileName();
        if (!appId.isEmpty())
            dirs << dataHome + QLatin1Char('/') + appId;
        dirs << dataHome + QStringLiteral("/lumora");
    }
    // The first occurrence stays, so the documents folder keeps its precedence in the search.
    dirs.removeDuplicates();
    QStringList files;
    for (const QString &dir : dirs)
        files << dir + name;
    return files;
}

std::optional<QString> readLegacyList(const platform::Preferences &preferences,
                                      const QStringList &legacyFiles)
{
    // A key that is present ends the search, even if its value holds no usable list.
    if (preferences.contains(kLegacyListKey))
        return preferences.value(kLegacyListKey).toString();
    for (const QString &path : legacyFiles) {
        if (auto text = listFromFile(path))
            return text;
    }
    return std::nullopt;
}

QString legacyTitle(const std::optional<QString> &prompt)
{
    const QString trimmed = prompt.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Creation");
    // Counting graphemes keeps an emoji or accented letter made of several UTF-16 units whole at
    // the cut.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++count == kTitleLength)
            return trimmed.left(graphemes.position());
    }
    return trimmed;
}

QList<Creation> convertLegacyList(const QString &text,
                                  const std::function<bool(const QString &)> &pictureExists)
{
    QList<Creation> converted;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return converted;
    const QJsonArray array = doc.array();
    // One entry that is no object rejects the whole list before anything is converted; an object
    // without a usable id is merely skipped below.
    for (const QJsonValue &entry : array) {
        if (!entry.isObject())
            return {};
    }
    for (const QJsonValue &entry : array) {
        const QJsonObject o = entry.toObject();
        const auto n = o.isEmpty() ? std::nullopt : legacyNumber(o.value(QLatin1String("id")));
        if (!n)
            continue;
        const QString fileName = QString::number(*n) + QStringLiteral(".png");
        if (!pictureExists(fileName))
            continue;
        const QJsonValue prompt = o.value(QLatin1String("prompt"));
        Creation c;
        c.id = QUuid::createUuid();
        c.title = legacyTitle(prompt.isString() ? std::optional(prompt.toString()) : std::nullopt);
        // The id is both file name and time: 1700000000123 gives "1700000000123.png" and that many
        // milliseconds since the epoch.
        c.date = QDateTime::fromMSecsSinceEpoch(*n, Qt::UTC);
        c.isFavorite = false;
        // Must be set on every result: importLegacyGallery dereferences it unchecked and
        // recognises repeats by it, as the UUID is new on each run.
        c.fileName = fileName;
        converted.append(std::move(c));
    }
    return converted;
}

}
