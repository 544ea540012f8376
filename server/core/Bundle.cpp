/*
 * Converts between a hand-editable JSON bundle and the documents and media files of a store. Plain
 * JSON values stand for themselves, and a single-key object whose key starts with "$" carries a
 * type that JSON lacks. Seeding turns the whole bundle into stored field bytes first, applies them
 * in one write call, and then copies media. Exporting walks the other way and writes values in a
 * form the seeding parser reads back. Both directions must agree on the tags, on the integer limit
 * and on which file names are acceptable.
 */
#include "Bundle.h"

#include "DocPath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <set>
#include <stdexcept>

namespace bundle {

using protocol::Value;
using protocol::ValueMap;
using protocol::ValueType;

namespace {

// A double holds each integer up to this magnitude exactly. Reading and writing share the limit,
// so a plain number is treated as an integer on both sides.
constexpr double kExactIntegerLimit = 9007199254740992.0; // 2^53
// Bounds the recursion of parse. The outermost value has depth 0, so a value at depth 64 is
// accepted and one at 65 is refused.
constexpr int kMaxDepth = 64;

bool mediaNameOk(const QString &name)
{
    // Allows 1 to 200 characters with no slash and no leading dot, which rules out "..", hidden
    // files and subpaths. The \z matters because $ would also match before a trailing newline.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_\\-][A-Za-z0-9._\\-]{0,199}\\z"));
    return pattern.match(name).hasMatch();
}

// Reads "today" or a signed offset from the anchor, such as "-3d" or "+90m". Other text gives
// nullopt, which the caller reports.
std::optional<qint64> relativeTimestamp(const QString &text, qint64 anchor)
{
    if (text == QLatin1String("today"))
        return anchor;
    // The sign is required. Six digits keep the result small: 999999 days is about 8.6e16
    // microseconds, well inside qint64.
    static const QRegularExpression pattern(QStringLiteral("^([+-])(\\d{1,6})([dhms])\\z"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 amount = m.captured(2).toLongLong() * (m.captured(1) == QLatin1String("-") ? -1 : 1);
    const QChar unit = m.captured(3).at(0);
    const qint64 seconds = unit == QLatin1Char('d') ? 86400 : unit == QLatin1Char('h') ? 3600 : unit == QLatin1Char('m') ? 60 : 1;
    // For "-3d" this is anchor - 3 * 86400 * 1000000, which is 259200000000 microseconds before
    // the anchor.
    return anchor + amount * seconds * 1000000;
}

// Recursive worker behind valueFromBundle. It writes to error without checking it, so the pointer
// must not be null. The first failure ends the whole parse.
std::optional<Value> parse(const QJsonValue &json, const QString &project, qint64 anchor, QString *error, int depth)
{
    if (depth > kMaxDepth) {
        *error = QStringLiteral("nested too deeply");
        return std::nullopt;
    }
    Value v;
    switch (json.type()) {
    case QJsonValue::Null:
        v.type = ValueType::Null;
        return v;
    case QJsonValue::Bool:
        v.type = ValueType::Boolean;
        v.boolean = json.toBool();
        return v;
    case QJsonValue::String:
        v.type = ValueType::String;
        v.text = json.toString();
        return v;
    case QJsonValue::Double: {
        const double d = json.toDouble();
        // JSON has one number type, so the value decides: 3 and 3.0 both become Integer, while 2.5
        // and 9007199254740994 become Double. A whole number meant as a double needs the "$double"
        // tag.
        if (std::trunc(d) == d && std::abs(d) <= kExactIntegerLimit) {
            v.type = ValueType::Integer;
            v.integer = qint64(d);
        } else {
            v.type = ValueType::Double;
            v.number = d;
        }
        return v;
    }
    case QJsonValue::Array:
        v.type = ValueType::Array;
        for (const QJsonValue &element : json.toArray()) {
            auto parsed = parse(element, project, anchor, error, depth + 1);
            if (!parsed)
                return std::nullopt;
            v.array.push_back(std::move(*parsed));
        }
        return v;
    case QJsonValue::Object:
        break;
    default:
        *error = QStringLiteral("unsupported JSON value");
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    // Only an object with exactly one key can be a tag. With two keys, "$" names are ordinary map
    // keys. The size test also keeps begin() from being read on an empty object.
    if (object.size() == 1 && object.begin().key().startsWith(QLatin1Char('$'))) {
        const QString tag = object.begin().key();
        const QJsonValue body = object.begin().value();
        if (tag == QLatin1String("$timestamp")) {
            const QString text = body.toString();
            // Absolute timestamps are tried first, and the relative forms only when that fails.
            auto micros = protocol::parseTimestamp(text);
            if (!micros)
                micros = relativeTimestamp(text, anchor);
            if (!micros) {
                *error = QStringLiteral("bad $timestamp '%1'").arg(text.left(100));
                return std::nullopt;
            }
            v.type = ValueType::Timestamp;
            v.timestampMicros = *micros;
            return v;
        }
        // Escape for a real map that would look like a tag: {"$map": {"$ref": "x"}} is a map with
        // the key "$ref". The keys of the body are taken literally, but its values are parsed as
        // usual and may be tagged.
        if (tag == QLatin1String("$map")) {
            if (!body.isObject()) {
                *error = QStringLiteral("$map needs an object");
                return std::nullopt;
            }
            v.type = ValueType::Map;
            const QJsonObject map = body.toObject();
            for (auto it = map.begin(); it != map.end(); ++it) {
                auto parsed = parse(it.value(), project, anchor, error, depth + 1);
                if (!parsed)
                    return std::nullopt;
                v.map.emplace(it.key(), std::move(*parsed));
            }
            return v;
        }
        // The remaining tags map onto the wire form.
        QJsonObject wire;
        // Accepts text or a number, since the wire form carries integers as text: 42 becomes "42".
        // Text is needed for values too large for a double to hold exactly.
        if (tag == QLatin1String("$integer"))
            wire.insert(QStringLiteral("integerValue"), body.isString() ? body : QJsonValue(body.toVariant().toString()));
        else if (tag == QLatin1String("$double"))
            wire.insert(QStringLiteral("doubleValue"), body);
        else if (tag == QLatin1String("$bytes"))
            wire.insert(QStringLiteral("bytesValue"), body);
        else if (tag == QLatin1String("$geo")) {
            const QJsonArray pair = body.toArray();
            if (pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble()) {
                *error = QStringLiteral("$geo needs [latitude, longitude]");
                return std::nullopt;
            }
            wire.insert(QStringLiteral("geoPointValue"),
                        QJsonObject{{QStringLiteral("latitude"), pair.at(0)}, {QStringLiteral("longitude"), pair.at(1)}});
        } else if (tag == QLatin1String("$ref")) {
            // A full name starting with "projects/" passes unchanged. A short path must name a
            // document and gets the root of the target project in front, so a bundle need not name
            // a project.
            QString name = body.toString();
            if (!name.startsWith(QLatin1String("projects/"))) {
                const auto segments = docpath::split(name);
                if (!segments || !docpath::document(*segments)) {
                    *error = QStringLiteral("$ref needs a document path");
                    return std::nullopt;
                }
                name = docpath::root(project) + QLatin1Char('/') + segments->join(QLatin1Char('/'));
            }
            wire.insert(QStringLiteral("referenceValue"), name);
        } else {
            *error = QStringLiteral("unknown tag '%1'").arg(tag.left(50));
            return std::nullopt;
        }
        // The wire parser does the remaining checks, such as integer text and base64, and fills in
        // error itself.
        return protocol::valueFromJson(wire, error);
    }
    v.type = ValueType::Map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        auto parsed = parse(it.value(), project, anchor, error, depth + 1);
        if (!parsed) {
            *error = it.key().left(100) + QStringLiteral(": ") + *error;
            return std::nullopt;
        }
        v.map.emplace(it.key(), std::move(*parsed));
    }
    return v;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &content)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If any step
    // fails, an existing target keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Midnight UTC in microseconds, the anchor for relative timestamps. Seeding the same bundle twice
// on one UTC day gives equal values, so those documents count as unchanged; on a later day,
// relative timestamps move and their documents are rewritten.
qint64 startOfUtcDay()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return QDateTime(now.date(), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;
}

} // namespace

std::optional<Value> valueFromBundle(const QJsonValue &json, const QString &project, qint64 anchorMicros, QString *error)
{
    // Gives parse a string to write to when the caller wants no message.
    QString ignored;
    return parse(json, project, anchorMicros, error ? error : &ignored, 0);
}

// Counterpart of parse: whatever a plain JSON value would turn into another type on reading gets a
// tag here.
QJsonValue valueToBundle(const Value &v)
{
    switch (v.type) {
    case ValueType::Null:
        return QJsonValue(QJsonValue::Null);
    case ValueType::Boolean:
        return v.boolean;
    case ValueType::String:
        return v.text;
    case ValueType::Integer:
        // Converts to double before taking the absolute value, because negating the smallest
        // qint64 would overflow. Larger values are tagged with their digits, as in {"$integer":
        // "9007199254740994"}.
        if (std::abs(double(v.integer)) <= kExactIntegerLimit)
            return double(v.integer);
        return QJsonObject{{QStringLiteral("$integer"), QString::number(v.integer)}};
    case ValueType::Double:
        // Only a finite number with a fraction can stay plain. An untagged 3.0 would come back as
        // Integer, and JSON has no literal for NaN or infinity, so these take the tag with the
        // wire encoding as body.
        if (std::isfinite(v.number) && std::trunc(v.number) != v.number)
            return v.number;
        return QJsonObject{{QStringLiteral("$double"), protocol::valueToJson(v).toObject().value(QLatin1String("doubleValue"))}};
    case ValueType::Timestamp:
        // Written as an absolute time, so a value seeded from "today" or "-3d" does not return to
        // its relative form.
        return QJsonObject{{QStringLiteral("$timestamp"), protocol::formatTimestamp(v.timestampMicros)}};
    case ValueType::Bytes:
        return QJsonObject{{QStringLiteral("$bytes"), QString::fromLatin1(v.bytes.toBase64())}};
    case ValueType::GeoPoint:
        return QJsonObject{{QStringLiteral("$geo"), QJsonArray{v.latitude, v.longitude}}};
    case ValueType::Reference:
        return QJsonObject{{QStringLiteral("$ref"), v.text}};
    case ValueType::Array: {
        QJsonArray out;
        for (const Value &e : v.array)
            out.append(valueToBundle(e));
        return out;
    }
    case ValueType::Map: {
        QJsonObject out;
        for (const auto &[k, e] : v.map)
            out.insert(k, valueToBundle(e));
        // A map with one "$" key would be read back as a tag, so it is wrapped in "$map". Larger
        // maps need no wrapper.
        if (v.map.size() == 1 && v.map.begin()->first.startsWith(QLatin1Char('$')))
            return QJsonObject{{QStringLiteral("$map"), out}};
        return out;
    }
    }
    return QJsonValue(QJsonValue::Null);
}

// Throws on an unreadable bundle or a bad document before the store is written. Media follows the
// document write, so a file error there leaves the new documents in place.
SeedResult seed(store::Store &store, const QString &bundlePath, const QString &project, bool prune)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(readFile(bundlePath), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error(bundlePath.toStdString() + " is not a JSON object: "
                                 + parseError.errorString().toStdString());
    const QJsonObject root = doc.object();
    // toInt() gives 0 for a missing or non-numeric entry, so this one test covers absence and a
    // different number.
    if (root.value(QLatin1String("lumoraBundle")).toInt() != 1)
        throw std::runtime_error(bundlePath.toStdString() + ": \"lumoraBundle\": 1 is missing");

    // Parse everything first, so a bad document leaves the store untouched.
    const qint64 anchor = startOfUtcDay();
    struct Entry {
        docpath::Location location;
        QByteArray fields;
    };
    std::vector<Entry> entries;
    // Collections holding at least one bundle document; pruning looks nowhere else.
    std::set<QString> collections;
    const QJsonObject documents = root.value(QLatin1String("documents")).toObject();
    for (auto it = documents.begin(); it != documents.end(); ++it) {
        QString reason;
        const auto segments = docpath::split(it.key(), &reason);
        const auto location = segments ? docpath::document(*segments) : std::nullopt;
        if (!location)
            throw std::runtime_error("document \"" + it.key().toStdString() + "\": not a document path "
                                     + reason.toStdString());
        if (!it.value().isObject())
            throw std::runtime_error("document \"" + it.key().toStdString() + "\": fields must be an object");
        // Field by field: a document's own field map is never read as a "$" tag.
        ValueMap fields;
        const QJsonObject object = it.value().toObject();
        for (auto field = object.begin(); field != object.end(); ++field) {
            auto value = valueFromBundle(field.value(), project, anchor, &reason);
            if (!value)
                throw std::runtime_error("document \"" + it.key().toStdString() + "\", field \""
                                         + field.key().toStdString() + "\": " + reason.toStdString());
            fields.emplace(field.key(), std::move(*value));
        }
        // QJsonObject keeps its keys sorted and the output is compact, so equal fields give equal
        // bytes whatever their order in the bundle. The unchanged test below relies on that.
        entries.push_back(Entry{*location, QJsonDocument(protocol::fieldsToJson(fields)).toJson(QJsonDocument::Compact)});
        collections.insert(location->parent);
    }

    SeedResult result;
    // Read once outside the callback, so all documents written by this run share one time, even
    // after a retry.
    const qint64 now = store::nowMicros();
    store.write([&](store::Store::Writer &writer) {
        result = SeedResult(); // a retried transaction counts from scratch
        // Built inside the callback for the same reason as the counters: a retry must start empty.
        std::set<std::pair<QString, QString>> present;
        for (const Entry &e : entries) {
            present.emplace(e.location.parent, e.location.id);
            const auto existing = writer.get(e.location.parent, e.location.id);
            // Skipping the write keeps the update time of an identical document, so seeding again
            // does not make it look modified.
            if (existing && existing->fields == e.fields) {
                ++result.unchanged;
                continue;
            }
            // A replaced document keeps its creation time and only its update time moves.
            writer.put(store::StoredDocument{e.location.parent, e.location.id, e.fields,
                                             existing ? existing->createMicros : now, now});
            ++result.written;
        }
        if (prune) {
            // With films/1 in the bundle and films/1, films/2 and shows/1 in the store, films/2 is
            // removed and shows/1 stays, since no bundle document is in shows.
            for (const QString &collection : collections) {
                for (const auto &d : writer.list(collection)) {
                    if (!present.count({d.parent, d.id})) {
                        writer.remove(d.parent, d.id);
                        ++result.deleted;
                    }
                }
            }
        }
    });

    const QString mediaName = root.value(QLatin1String("mediaDir")).toString(QStringLiteral("media"));
    // A relative name is resolved against the folder of the bundle, not the working directory. If
    // the folder does not exist, only documents are seeded.
    const QDir mediaSource(QFileInfo(bundlePath).absoluteDir().absoluteFilePath(mediaName));
    if (mediaSource.exists()) {
        QDir().mkpath(store.mediaDir());
        for (const QFileInfo &info : mediaSource.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!mediaNameOk(info.fileName()))
                continue;
            const QByteArray content = readFile(info.absoluteFilePath());
            const QString target = store.mediaDir() + QLatin1Char('/') + info.fileName();
            // The size comparison comes first, so the target is read only when the sizes match.
            // Media files missing from the bundle are not deleted, even with prune.
            if (QFileInfo::exists(target) && QFileInfo(target).size() == content.size() && readFile(target) == content) {
                ++result.mediaUnchanged;
                continue;
            }
            writeFile(target, content);
            ++result.mediaCopied;
        }
    }
    return result;
}

// Returns the bundle object and leaves saving it to the caller. Creation and update times are not
// included, so seeding into an empty store sets new ones.
QJsonObject exportBundle(store::Store &store, const QString &mediaOutDir)
{
    QJsonObject documents;
    for (const auto &d : store.allDocuments()) {
        const auto fields = protocol::fieldsFromJson(QJsonDocument::fromJson(d.fields).object());
        if (!fields)
            throw std::runtime_error("document " + d.parent.toStdString() + "/" + d.id.toStdString()
                                     + " could not be read");
        QJsonObject out;
        // Fields are converted one at a time, as seed reads them. Passing the whole field map to
        // valueToBundle would wrap a document whose only field starts with "$" in "$map", and seed
        // would take that for a field name.
        for (const auto &[key, value] : *fields)
            out.insert(key, valueToBundle(value));
        documents.insert(d.parent + QLatin1Char('/') + d.id, out);
    }
    // An empty path exports documents only.
    if (!mediaOutDir.isEmpty()) {
        QDir().mkpath(mediaOutDir);
        const QDir source(store.mediaDir());
        for (const QFileInfo &info : source.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
            if (mediaNameOk(info.fileName()))
                writeFile(mediaOutDir + QLatin1Char('/') + info.fileName(), readFile(info.absoluteFilePath()));
    }
    // The folder name is fixed, so for seed to find the files, mediaOutDir should be a folder
    // called "media" next to the saved bundle.
    return QJsonObject{{QStringLiteral("lumoraBundle"), 1},
                       {QStringLiteral("mediaDir"), QStringLiteral("media")},
                       {QStringLiteral("documents"), documents}};
}

} // namespace bundle
