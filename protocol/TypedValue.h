#pragma once
// Typed document values as the document service sends them ({"stringValue": ...}, {"integerValue": "42"}, ...).
// Shared by the app (reading catalog documents) and lumora-server (storing them exactly).
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace protocol {

enum class ValueType { Null, Boolean, Integer, Double, Timestamp, String, Bytes, Reference, GeoPoint, Array, Map };

struct Value {
    ValueType type = ValueType::Null;
    bool boolean = false;
    qint64 integer = 0;
    double number = 0;          // Double
    qint64 timestampMicros = 0; // Timestamp: microseconds since 1970-01-01 UTC
    QString text;               // String, Reference
    QByteArray bytes;           // Bytes (raw, not base64)
    double latitude = 0;        // GeoPoint
    double longitude = 0;
    std::vector<Value> array;          // Array
    std::map<QString, Value> map;      // Map

    bool operator==(const Value &other) const;
};
using ValueMap = std::map<QString, Value>;

// Parses one typed value; nullopt with a reason in *error for anything malformed (wrong shape,
// two keys, bad integer text, bad timestamp, bad base64, too deep nesting).
std::optional<Value> valueFromJson(const QJsonValue &json, QString *error = nullptr);
QJsonValue valueToJson(const Value &value);
std::optional<ValueMap> fieldsFromJson(const QJsonValue &fields, QString *error = nullptr);
QJsonObject fieldsToJson(const ValueMap &fields);

// RFC 3339 UTC text with 6 fraction digits ("2024-01-02T03:04:05.123456Z") and its parser
// (accepts 0-9 fraction digits, "Z" or an offset; nanoseconds beyond micro are truncated).
QString formatTimestamp(qint64 micros);
std::optional<qint64> parseTimestamp(const QString &text);

struct Document {
    QString name; // projects/{p}/databases/(default)/documents/{collection}/{id}
    ValueMap fields;
    qint64 createMicros = 0;
    qint64 updateMicros = 0;

    QString id() const; // last path segment of name
};
std::optional<Document> documentFromJson(const QJsonObject &json, QString *error = nullptr);
QJsonObject documentToJson(const Document &document);

// The app's view of a document's fields: top-level timestamps become seconds since 1970 (with fractions);
// top-level fields JSON cannot hold (geo points, references, bytes, or maps/lists containing a timestamp
// or such a value anywhere inside) are removed. Nested timestamps are not converted.
QJsonObject plainFields(const ValueMap &fields);

} // namespace protocol
