/*
 * Turns raw document fields into the app's catalog records and settings. Templates and events
 * share one path: documents outside their active window are dropped, the rest are sorted by their
 * order field, and each is then decoded through plain JSON. Settings and categories are read
 * directly from the fields of a single document. Missing or wrongly typed values fall back to
 * defaults or leave the record out, and nothing here reports an error.
 */
#include "CatalogDocuments.h"

#include <algorithm>
#include <cmath>
#include <limits>

using protocol::Value;
using protocol::ValueMap;
using protocol::ValueType;

namespace {
// The pointer refers into the map, so it is valid only while the map lives unchanged. Null means
// the field is absent.
const Value *field(const ValueMap &fields, const char *key)
{
    const auto it = fields.find(QLatin1String(key));
    return it == fields.end() ? nullptr : &it->second;
}

// 3.0 reads as 3, while 3.5 and text give no value. The limit of 9.0e15 lies just below 2^53, up
// to which a double holds each whole number exactly, so the cast loses nothing.
std::optional<qint64> wholeNumber(const Value *value)
{
    if (!value)
        return std::nullopt;
    if (value->type == ValueType::Integer)
        return value->integer;
    // A double holding a whole number reads as one (numbers written by hand often arrive as doubles).
    if (value->type == ValueType::Double && std::isfinite(value->number) && std::trunc(value->number) == value->number
        && std::abs(value->number) < 9.0e15)
        return static_cast<qint64>(value->number);
    return std::nullopt;
}

std::optional<bool> boolean(const Value *value)
{
    // Nothing is converted: the text "true" or the number 1 gives no value, and the caller's
    // default applies.
    if (value && value->type == ValueType::Boolean)
        return value->boolean;
    return std::nullopt;
}

template<typename Record>
std::optional<Record> decodeAt(const protocol::Document &document, const QDateTime &now)
{
    // The template decoder takes the time in seconds with a fraction, so 1500 ms is passed as 1.5.
    if constexpr (std::is_same_v<Record, Template>) // trending and new windows read the same now
        return Template::fromJsonAt(documentJson(document.id(), document.fields), now.toMSecsSinceEpoch() / 1000.0);
    else
        return decodeDocument<Record>(document.id(), document.fields);
}

template<typename Record>
QList<Record> recordsFromDocuments(const std::vector<protocol::Document> &documents, const QDateTime &now,
                                   bool requireCategory)
{
    // Sorting moves pointers rather than whole documents; they stay valid because the caller's
    // vector is not changed here.
    std::vector<const protocol::Document *> kept;
    for (const protocol::Document &document : documents) {
        // Only the presence of the field counts here, not its type or content.
        if (requireCategory && !field(document.fields, "category"))
            continue;
        if (isActiveNow(document.fields, now))
            kept.push_back(&document);
    }
    // Stable, so documents with equal order keep the sequence they arrived in. One without an
    // order counts as 0: it comes after -1 and before 1.
    std::stable_sort(kept.begin(), kept.end(), [](const protocol::Document *a, const protocol::Document *b) {
        return orderValue(a->fields) < orderValue(b->fields);
    });
    QList<Record> records;
    for (const protocol::Document *document : kept) {
        if (auto record = decodeAt<Record>(*document, now))
            records.append(std::move(*record));
    }
    return records;
}
}

QJsonObject documentJson(const QString &id, const ValueMap &fields)
{
    QJsonObject json = protocol::plainFields(fields);
    // Inserted last, so the document's own id replaces a field that happens to be called "id".
    json.insert(QStringLiteral("id"), id);
    return json;
}

bool isActiveNow(const ValueMap &fields, const QDateTime &now)
{
    const Value *isActive = field(fields, "isActive");
    // Only an explicit false hides a document; a missing or non-boolean isActive counts as active.
    if (isActive && isActive->type == ValueType::Boolean && !isActive->boolean)
        return false;
    // Timestamps in documents are in microseconds, so the clock's milliseconds are scaled to
    // match.
    const qint64 nowMicros = now.toMSecsSinceEpoch() * 1000;
    const Value *startsAt = field(fields, "startsAt");
    const Value *endsAt = field(fields, "endsAt");
    // The start is included and the end is not: with a window from 10:00 to 11:00 a document shows
    // at 10:00 and is gone at 11:00. A missing or wrongly typed bound leaves that side open.
    const qint64 start = startsAt && startsAt->type == ValueType::Timestamp ? startsAt->timestampMicros
                                                                            : std::numeric_limits<qint64>::min();
    if (nowMicros < start)
        return false;
    if (endsAt && endsAt->type == ValueType::Timestamp)
        return nowMicros < endsAt->timestampMicros;
    return true;
}

qint64 orderValue(const ValueMap &fields)
{
    return wholeNumber(field(fields, "order")).value_or(0);
}

protocol::extensions::Declared declaredExtensions(const ValueMap &fields)
{
    const Value *list = field(fields, protocol::extensions::kConfigField.data());
    QStringList names;
    // A missing list or one of another type declares nothing, and entries that are not text are
    // passed over.
    if (list && list->type == ValueType::Array) {
        for (const Value &name : list->array) {
            if (name.type == ValueType::String)
                names << name.text;
        }
    }
    return protocol::extensions::Declared::from(names);
}

AppConfig appConfigFromFields(const ValueMap &fields)
{
    AppConfig config;
    config.maintenance = boolean(field(fields, "maintenance")).value_or(false);
    config.minIosBuild = wholeNumber(field(fields, "minIosBuild")).value_or(0);
    // On unless the document says false, whereas maintenance is off unless it says true.
    config.faceSwapEnabled = boolean(field(fields, "faceSwapEnabled")).value_or(true);
    return config;
}

QList<CategoryInfo> categoriesFromFields(const ValueMap &fields)
{
    const Value *categories = field(fields, "categories");
    if (!categories || categories->type != ValueType::Array)
        return {};
    // All entries are checked before any is decoded: a single one that is not a map empties the
    // whole list. A map that merely fails to decode is left out alone below.
    for (const Value &entry : categories->array) {
        if (entry.type != ValueType::Map)
            return {};
    }
    QList<CategoryInfo> records;
    for (const Value &entry : categories->array) {
        const Value *id = field(entry.map, "id");
        // An entry without a text id is still passed on with an empty one, and the decoder decides
        // whether it stands.
        const QString text = id && id->type == ValueType::String ? id->text : QString();
        if (auto record = decodeDocument<CategoryInfo>(text, entry.map))
            records.append(std::move(*record));
    }
    return records;
}

QList<Template> templatesFromDocuments(const std::vector<protocol::Document> &documents, const QDateTime &now)
{
    // Templates without a category field are left out; events have no such condition.
    return recordsFromDocuments<Template>(documents, now, true);
}

QList<Event> eventsFromDocuments(const std::vector<protocol::Document> &documents, const QDateTime &now)
{
    return recordsFromDocuments<Event>(documents, now, false);
}
