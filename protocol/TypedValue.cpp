/*
 * Converts between typed JSON, where each value is an object whose single key names its type, and
 * Value trees, and does the same for whole documents. Reading is strict: parseValue and
 * parseFields call each other down the tree with a depth count, and the first problem ends the
 * parse with nullopt and a message. Times are held as microseconds since 1970 in UTC, with
 * calendar arithmetic done here. Writing walks the tree without failing, and plainFields gives a
 * simpler, one-way form without type keys.
 */
#include "TypedValue.h"

#include <QJsonArray>
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <limits>

namespace protocol {

namespace {

// Hostile input may nest maps and arrays arbitrarily deep; recursion stops here.
constexpr int kMaxDepth = 64;

// Callers that don't want the reason may pass a null pointer.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool sameDouble(double a, double b)
{
    // NaN equals NaN so that a stored NaN reads back equal. -0.0 equals 0.0: JSON text keeps no sign on zero.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return a == b;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years are counted from March here, so that a leap day is the last day of its year and
    // doesn't shift the months after it. January and February belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. Subtracting 399 first
    // makes the division round down for negative years.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The month term gives the days before a month counted from March: January is month 10, and
    // (153 * 10 + 2) / 5 is 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For that last date era is 4, yoe
    // 369 and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

// Exact inverse of daysFromCivil: it moves the origin to 0000-03-01, splits off the era, then
// finds year, month and day within it.
void civilFromDays(qint64 z, qint64 &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out of the day count before dividing by 365, so that the last day of a
    // leap year doesn't spill into the next year. Day 135080 of an era gives (135080 - 92 + 3 - 0)
    // / 365 = 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<qint64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Months 0 to 9 are March to December, 10 and 11 are January and February, which the next line
    // moves to the following calendar year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool isLeap(qint64 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the array; parseTimestamp tests it before calling.
unsigned daysInMonth(qint64 y, unsigned m)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// 0001-01-01T00:00:00Z .. 9999-12-31T23:59:59.999999Z, the range the document service accepts.
const qint64 kMinMicros = daysFromCivil(1, 1, 1) * 86400LL * 1000000LL;
// One microsecond before the year 10000, so the year fits in four digits.
const qint64 kMaxMicros = (daysFromCivil(10000, 1, 1) * 86400LL) * 1000000LL - 1;

bool parseInt64Text(const QString &text, qint64 &out)
{
    // Strict decimal: optional '-', digits only, no spaces or '+'.
    if (text.isEmpty() || text.size() > 20)
        return false;
    int i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-')) {
        negative = true;
        i = 1;
        if (text.size() == 1)
            return false;
    }
    // The digits are gathered unsigned because the magnitude of the lowest qint64, 2^63, doesn't
    // fit a positive qint64.
    quint64 magnitude = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        const unsigned digit = c.unicode() - '0';
        // Tests before multiplying, so the product can't wrap around to a small number that would
        // pass the limit below.
        if (magnitude > (std::numeric_limits<quint64>::max() - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    if (magnitude > limit)
        return false;
    // Subtracting from zero in unsigned arithmetic also works for 2^63, where negating a qint64
    // would overflow. On failure `out` is left as it was.
    out = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

// Declared ahead because parseFields and parseValue call each other.
std::optional<Value> parseValue(const QJsonValue &json, int depth, QString *error);

// Reads an object of named values. The depth is that of the values themselves; the caller has
// already counted the map around them.
std::optional<ValueMap> parseFields(const QJsonValue &fields, int depth, QString *error)
{
    if (!fields.isObject()) {
        setError(error, QStringLiteral("fields must be an object"));
        return std::nullopt;
    }
    ValueMap out;
    const QJsonObject object = fields.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        QString inner;
        auto value = parseValue(it.value(), depth, &inner);
        if (!value) {
            // Each map level puts its field name in front of the inner message, so an error deep
            // down reads as a path: "field 'a': field 'b': ...".
            setError(error, QStringLiteral("field '%1': %2").arg(it.key(), inner));
            return std::nullopt;
        }
        out.emplace(it.key(), std::move(*value));
    }
    return out;
}

// Reads one typed value. The top value has depth 1 and each array or map adds one, so an array at
// depth 64 may be empty, but an element in it would be at depth 65 and is refused.
std::optional<Value> parseValue(const QJsonValue &json, int depth, QString *error)
{
    if (depth > kMaxDepth) {
        setError(error, QStringLiteral("value nested too deeply"));
        return std::nullopt;
    }
    if (!json.isObject()) {
        setError(error, QStringLiteral("a value must be an object with one key"));
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    // Makes sure the object has an entry before begin() is read, and that the type is not
    // ambiguous.
    if (object.size() != 1) {
        setError(error, QStringLiteral("a value must have exactly one key"));
        return std::nullopt;
    }
    const QString key = object.begin().key();
    const QJsonValue v = object.begin().value();
    Value out;
    if (key == QLatin1String("stringValue")) {
        if (!v.isString()) {
            setError(error, QStringLiteral("stringValue must be a string"));
            return std::nullopt;
        }
        out.type = ValueType::String;
        out.text = v.toString();
    } else if (key == QLatin1String("integerValue")) {
        out.type = ValueType::Integer;
        // Text is the form valueToJson writes, and it carries all 64 bits. A JSON number goes
        // through double, which holds every integer only up to 2^53.
        if (v.isString()) {
            if (!parseInt64Text(v.toString(), out.integer)) {
                setError(error, QStringLiteral("integerValue is not a 64-bit integer"));
                return std::nullopt;
            }
        } else if (v.isDouble()) {
            const double d = v.toDouble();
            // 2^63 itself is out of range; everything below converts exactly.
            if (!std::isfinite(d) || std::trunc(d) != d || d < -9223372036854775808.0
                || d >= 9223372036854775808.0) {
                setError(error, QStringLiteral("integerValue is not a 64-bit integer"));
                return std::nullopt;
            }
            out.integer = static_cast<qint64>(d);
        } else {
            setError(error, QStringLiteral("integerValue must be a decimal string or a number"));
            return std::nullopt;
        }
    } else if (key == QLatin1String("doubleValue")) {
        out.type = ValueType::Double;
        if (v.isDouble()) {
            out.number = v.toDouble();
        } else if (v.isString()) {
            // JSON numbers can't express these three values, so they travel as text, spelled
            // exactly as doubleToJson writes them.
            const QString s = v.toString();
            if (s == QLatin1String("NaN"))
                out.number = std::numeric_limits<double>::quiet_NaN();
            else if (s == QLatin1String("Infinity"))
                out.number = std::numeric_limits<double>::infinity();
            else if (s == QLatin1String("-Infinity"))
                out.number = -std::numeric_limits<double>::infinity();
            else {
                setError(error, QStringLiteral("doubleValue must be a number, \"NaN\", \"Infinity\" or \"-Infinity\""));
                return std::nullopt;
            }
        } else {
            setError(error, QStringLiteral("doubleValue must be a number"));
            return std::nullopt;
        }
    } else if (key == QLatin1String("booleanValue")) {
        if (!v.isBool()) {
            setError(error, QStringLiteral("booleanValue must be true or false"));
            return std::nullopt;
        }
        out.type = ValueType::Boolean;
        out.boolean = v.toBool();
    } else if (key == QLatin1String("nullValue")) {
        // Also takes the text "NULL_VALUE", the enum name of null in the proto3 JSON mapping.
        if (!v.isNull() && !(v.isString() && v.toString() == QLatin1String("NULL_VALUE"))) {
            setError(error, QStringLiteral("nullValue must be null"));
            return std::nullopt;
        }
        out.type = ValueType::Null;
    } else if (key == QLatin1String("timestampValue")) {
        if (!v.isString()) {
            setError(error, QStringLiteral("timestampValue must be RFC 3339 text"));
            return std::nullopt;
        }
        const auto micros = parseTimestamp(v.toString());
        if (!micros) {
            setError(error, QStringLiteral("timestampValue is not a valid RFC 3339 UTC time"));
            return std::nullopt;
        }
        out.type = ValueType::Timestamp;
        out.timestampMicros = *micros;
    } else if (key == QLatin1String("geoPointValue")) {
        if (!v.isObject()) {
            setError(error, QStringLiteral("geoPointValue must be an object"));
            return std::nullopt;
        }
        const QJsonObject geo = v.toObject();
        for (auto it = geo.begin(); it != geo.end(); ++it) {
            if (it.key() != QLatin1String("latitude") && it.key() != QLatin1String("longitude")) {
                setError(error, QStringLiteral("geoPointValue has an unknown key"));
                return std::nullopt;
            }
            if (!it.value().isDouble()) {
                setError(error, QStringLiteral("geoPointValue coordinates must be numbers"));
                return std::nullopt;
            }
        }
        // Zero coordinates may be omitted, as in any proto3 JSON.
        out.type = ValueType::GeoPoint;
        out.latitude = geo.value(QLatin1String("latitude")).toDouble(0);
        out.longitude = geo.value(QLatin1String("longitude")).toDouble(0);
        // The ranges are tested as "not inside" rather than "outside", so that NaN, which fails
        // every comparison, is refused as well.
        if (!(out.latitude >= -90 && out.latitude <= 90) || !(out.longitude >= -180 && out.longitude <= 180)) {
            setError(error, QStringLiteral("geoPointValue out of range"));
            return std::nullopt;
        }
    } else if (key == QLatin1String("referenceValue")) {
        if (!v.isString() || v.toString().isEmpty()) {
            setError(error, QStringLiteral("referenceValue must be a document name"));
            return std::nullopt;
        }
        out.type = ValueType::Reference;
        out.text = v.toString();
    } else if (key == QLatin1String("bytesValue")) {
        if (!v.isString()) {
            setError(error, QStringLiteral("bytesValue must be base64 text"));
            return std::nullopt;
        }
        // The standard alphabet is tried first, then the URL-safe one with "-" and "_". Without
        // the abort flag Qt would skip characters it doesn't know and return other bytes than were
        // meant. A text that mixes both alphabets fails twice.
        const QByteArray text = v.toString().toLatin1();
        auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding
                                                                | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            decoded = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding
                                                               | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            setError(error, QStringLiteral("bytesValue is not valid base64"));
            return std::nullopt;
        }
        out.type = ValueType::Bytes;
        out.bytes = decoded.decoded;
    } else if (key == QLatin1String("arrayValue")) {
        if (!v.isObject()) {
            setError(error, QStringLiteral("arrayValue must be an object"));
            return std::nullopt;
        }
        const QJsonObject arr = v.toObject();
        // An empty object is an empty array, the form valueToJson writes for one. Keys other than
        // "values" are refused.
        if (arr.size() > 1 || (arr.size() == 1 && arr.begin().key() != QLatin1String("values"))) {
            setError(error, QStringLiteral("arrayValue has an unknown key"));
            return std::nullopt;
        }
        out.type = ValueType::Array;
        if (arr.contains(QLatin1String("values"))) {
            const QJsonValue values = arr.value(QLatin1String("values"));
            if (!values.isArray()) {
                setError(error, QStringLiteral("arrayValue.values must be an array"));
                return std::nullopt;
            }
            const QJsonArray list = values.toArray();
            out.array.reserve(list.size());
            for (const QJsonValue &element : list) {
                // The element's message is passed on as it is, without its position in the array.
                // One bad element fails the whole value.
                auto parsed = parseValue(element, depth + 1, error);
                if (!parsed)
                    return std::nullopt;
                out.array.push_back(std::move(*parsed));
            }
        }
    } else if (key == QLatin1String("mapValue")) {
        if (!v.isObject()) {
            setError(error, QStringLiteral("mapValue must be an object"));
            return std::nullopt;
        }
        const QJsonObject m = v.toObject();
        // As with arrays, a map without "fields" is empty and not an error.
        if (m.size() > 1 || (m.size() == 1 && m.begin().key() != QLatin1String("fields"))) {
            setError(error, QStringLiteral("mapValue has an unknown key"));
            return std::nullopt;
        }
        out.type = ValueType::Map;
        if (m.contains(QLatin1String("fields"))) {
            auto fields = parseFields(m.value(QLatin1String("fields")), depth + 1, error);
            if (!fields)
                return std::nullopt;
            out.map = std::move(*fields);
        }
    } else {
        setError(error, QStringLiteral("unknown value type '%1'").arg(key));
        return std::nullopt;
    }
    return out;
}

// Counterpart of the doubleValue branch in parseValue, so NaN and the infinities survive a round
// trip.
QJsonValue doubleToJson(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return d;
}

// What plainFields may keep: values JSON holds, with no timestamp, geo point, reference or bytes inside.
bool jsonRepresentable(const Value &value)
{
    switch (value.type) {
    case ValueType::Null:
    case ValueType::Boolean:
    case ValueType::Integer:
    case ValueType::String:
        return true;
    case ValueType::Double:
        // NaN and the infinities have no JSON number, and the plain form has no text for them.
        return std::isfinite(value.number);
    case ValueType::Timestamp:
    case ValueType::Bytes:
    case ValueType::Reference:
    case ValueType::GeoPoint:
        return false;
    // A container passes only if everything inside does, so one timestamp deep in a map rules out
    // the whole map.
    case ValueType::Array:
        for (const Value &v : value.array)
            if (!jsonRepresentable(v))
                return false;
        return true;
    case ValueType::Map:
        for (const auto &[k, v] : value.map)
            if (!jsonRepresentable(v))
                return false;
        return true;
    }
    return false;
}

// Drops the type keys: an integerValue of 5 becomes 5. plainFields calls this only after
// jsonRepresentable has agreed, so the types that end in the default branch don't get here from
// it.
QJsonValue plainValue(const Value &value)
{
    switch (value.type) {
    case ValueType::Null:
        return QJsonValue(QJsonValue::Null);
    case ValueType::Boolean:
        return value.boolean;
    case ValueType::Integer:
        // Integers beyond 2^53 are rounded: 9007199254740993 becomes 9007199254740992.
        return static_cast<double>(value.integer);
    case ValueType::Double:
        return value.number;
    case ValueType::String:
        return value.text;
    case ValueType::Array: {
        QJsonArray out;
        for (const Value &v : value.array)
            out.append(plainValue(v));
        return out;
    }
    case ValueType::Map: {
        QJsonObject out;
        for (const auto &[k, v] : value.map)
            out.insert(k, plainValue(v));
        return out;
    }
    default:
        return QJsonValue(QJsonValue::Null);
    }
}

} // namespace

bool Value::operator==(const Value &other) const
{
    // Types are compared first, so the integer 1 differs from the double 1.0, and a string differs
    // from a reference with the same text. After that only the member belonging to the type
    // counts; the others are ignored.
    if (type != other.type)
        return false;
    switch (type) {
    case ValueType::Null:
        return true;
    case ValueType::Boolean:
        return boolean == other.boolean;
    case ValueType::Integer:
        return integer == other.integer;
    case ValueType::Double:
        return sameDouble(number, other.number);
    case ValueType::Timestamp:
        return timestampMicros == other.timestampMicros;
    case ValueType::String:
    case ValueType::Reference:
        return text == other.text;
    case ValueType::Bytes:
        return bytes == other.bytes;
    case ValueType::GeoPoint:
        return sameDouble(latitude, other.latitude) && sameDouble(longitude, other.longitude);
    case ValueType::Array:
        // Compares element by element through this same operator, so the rule for NaN also holds
        // inside arrays.
        return array == other.array;
    case ValueType::Map:
        return map == other.map;
    }
    return false;
}

std::optional<Value> valueFromJson(const QJsonValue &json, QString *error)
{
    return parseValue(json, 1, error);
}

// Writes the form parseValue reads, one key per value. Arrays and maps recurse, maps by way of
// fieldsToJson.
QJsonValue valueToJson(const Value &value)
{
    QJsonObject out;
    switch (value.type) {
    case ValueType::Null:
        out.insert(QLatin1String("nullValue"), QJsonValue(QJsonValue::Null));
        break;
    case ValueType::Boolean:
        out.insert(QLatin1String("booleanValue"), value.boolean);
        break;
    case ValueType::Integer:
        // Written as text because many JSON readers hold numbers as double and would round large
        // values.
        out.insert(QLatin1String("integerValue"), QString::number(value.integer));
        break;
    case ValueType::Double:
        out.insert(QLatin1String("doubleValue"), doubleToJson(value.number));
        break;
    case ValueType::Timestamp:
        out.insert(QLatin1String("timestampValue"), formatTimestamp(value.timestampMicros));
        break;
    case ValueType::String:
        out.insert(QLatin1String("stringValue"), value.text);
        break;
    case ValueType::Reference:
        out.insert(QLatin1String("referenceValue"), value.text);
        break;
    case ValueType::Bytes:
        out.insert(QLatin1String("bytesValue"), QString::fromLatin1(value.bytes.toBase64()));
        break;
    case ValueType::GeoPoint:
        out.insert(QLatin1String("geoPointValue"),
                   QJsonObject{{QLatin1String("latitude"), value.latitude},
                               {QLatin1String("longitude"), value.longitude}});
        break;
    case ValueType::Array: {
        QJsonObject arr;
        // An empty array is written as an empty object without "values".
        if (!value.array.empty()) {
            QJsonArray values;
            for (const Value &v : value.array)
                values.append(valueToJson(v));
            arr.insert(QLatin1String("values"), values);
        }
        out.insert(QLatin1String("arrayValue"), arr);
        break;
    }
    case ValueType::Map: {
        QJsonObject m;
        if (!value.map.empty())
            m.insert(QLatin1String("fields"), fieldsToJson(value.map));
        out.insert(QLatin1String("mapValue"), m);
        break;
    }
    }
    return out;
}

std::optional<ValueMap> fieldsFromJson(const QJsonValue &fields, QString *error)
{
    // Depth 1 belongs to the field values, the same start that valueFromJson gives a single value.
    return parseFields(fields, 1, error);
}

QJsonObject fieldsToJson(const ValueMap &fields)
{
    QJsonObject out;
    for (const auto &[key, value] : fields)
        out.insert(key, valueToJson(value));
    return out;
}

// Gives UTC text with exactly six decimals. The fixed width makes the order of the texts the order
// of the times.
QString formatTimestamp(qint64 micros)
{
    // Times outside the years 1 to 9999 become the nearest limit, so the year has four digits and
    // the result can be read back by parseTimestamp.
    micros = std::clamp(micros, kMinMicros, kMaxMicros);
    qint64 seconds = micros / 1000000;
    qint64 fraction = micros % 1000000;
    // C++ division rounds toward zero, so times before 1970 need a borrow. -1 gives second 0 and
    // fraction -1, corrected to second -1 and fraction 999999; the day is borrowed likewise, and
    // the result is 1969-12-31T23:59:59.999999Z.
    if (fraction < 0) {
        fraction += 1000000;
        seconds -= 1;
    }
    qint64 days = seconds / 86400;
    qint64 rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    qint64 y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%06lldZ", static_cast<long long>(y), m,
                  d, static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60), static_cast<long long>(fraction));
    return QString::fromLatin1(buffer);
}

// Reads date, time, optional fraction and zone at fixed places, and returns microseconds in UTC or
// nullopt for text that doesn't fit completely.
std::optional<qint64> parseTimestamp(const QString &text)
{
    const QByteArray s = text.toLatin1();
    // "1970-01-01T00:00:00Z" has 20 characters, the shortest valid form. This minimum also keeps
    // the direct reads up to p[16] below inside the text.
    if (text.size() != s.size() || s.size() < 20 || s.size() > 40)
        return std::nullopt;
    const char *p = s.constData();
    const int n = s.size();
    // Reads exactly `count` digits and checks the end of the text itself, so it can also be used
    // in the zone part, whose place varies.
    auto digits = [&](int at, int count, int &out) {
        out = 0;
        if (at + count > n)
            return false;
        for (int i = 0; i < count; ++i) {
            const char c = p[at + i];
            if (c < '0' || c > '9')
                return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    int year, month, day, hour, minute, second;
    if (!digits(0, 4, year) || p[4] != '-' || !digits(5, 2, month) || p[7] != '-' || !digits(8, 2, day)
        || (p[10] != 'T' && p[10] != 't') || !digits(11, 2, hour) || p[13] != ':' || !digits(14, 2, minute)
        || p[16] != ':' || !digits(17, 2, second))
        return std::nullopt;
    // The month is tested before daysInMonth uses it as an index; the order of these conditions
    // matters. A leap second, 60, is refused.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > int(daysInMonth(year, unsigned(month))) || hour > 23
        || minute > 59 || second > 59)
        return std::nullopt;
    int at = 19;
    qint64 fraction = 0;
    if (at < n && p[at] == '.') {
        ++at;
        int count = 0;
        while (at < n && p[at] >= '0' && p[at] <= '9') {
            // Digits after the sixth are counted but cut off, not rounded: ".1234567" gives
            // 123456.
            if (count < 6)
                fraction = fraction * 10 + (p[at] - '0');
            ++count;
            ++at;
        }
        // A dot needs one to nine digits after it.
        if (count == 0 || count > 9)
            return std::nullopt;
        // Scales short fractions to microseconds: ".5" is read as 5 and multiplied by ten five
        // times, giving 500000.
        for (int i = count; i < 6; ++i)
            fraction *= 10;
    }
    qint64 offsetSeconds = 0;
    if (at < n && (p[at] == 'Z' || p[at] == 'z')) {
        ++at;
    } else if (at < n && (p[at] == '+' || p[at] == '-')) {
        const int sign = p[at] == '-' ? -1 : 1;
        int oh, om;
        // The length test must precede the read of p[at + 3], since the text may end right after
        // the hours.
        if (!digits(at + 1, 2, oh) || at + 3 >= n || p[at + 3] != ':' || !digits(at + 4, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        offsetSeconds = sign * (oh * 3600 + om * 60);
        at += 6;
    } else {
        return std::nullopt;
    }
    // Refuses anything left over after the zone.
    if (at != n)
        return std::nullopt;
    // The offset is how far local time is ahead of UTC, so it is subtracted: 12:00:00+02:00
    // becomes 10:00:00 UTC.
    const qint64 seconds = daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60
                           + second - offsetSeconds;
    const qint64 micros = seconds * 1000000 + fraction;
    // The year was tested in local time, but the offset can still push the result over a limit:
    // 0001-01-01T00:00:00+01:00 lies before the first accepted moment.
    if (micros < kMinMicros || micros > kMaxMicros)
        return std::nullopt;
    return micros;
}

QString Document::id() const
{
    // The id is what follows the last slash: "a/b/c" gives "c". A name without a slash is its own
    // id.
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? name : name.mid(slash + 1);
}

// Missing members keep the defaults of Document, and unknown keys are ignored. A member that is
// present must have the right form, so a null name is an error and not a missing one.
std::optional<Document> documentFromJson(const QJsonObject &json, QString *error)
{
    Document doc;
    const QJsonValue name = json.value(QLatin1String("name"));
    if (!name.isUndefined()) {
        if (!name.isString()) {
            setError(error, QStringLiteral("document name must be text"));
            return std::nullopt;
        }
        doc.name = name.toString();
    }
    const QJsonValue fields = json.value(QLatin1String("fields"));
    if (!fields.isUndefined()) {
        auto parsed = fieldsFromJson(fields, error);
        if (!parsed)
            return std::nullopt;
        doc.fields = std::move(*parsed);
    }
    // Both times follow the same rules, so one loop handles them and writes through the pointer
    // paired with each key.
    for (auto [key, target] : {std::pair{QLatin1String("createTime"), &doc.createMicros},
                               std::pair{QLatin1String("updateTime"), &doc.updateMicros}}) {
        const QJsonValue t = json.value(key);
        if (t.isUndefined())
            continue;
        const auto micros = t.isString() ? parseTimestamp(t.toString()) : std::nullopt;
        if (!micros) {
            setError(error, QStringLiteral("%1 is not a valid timestamp").arg(key));
            return std::nullopt;
        }
        *target = *micros;
    }
    return doc;
}

QJsonObject documentToJson(const Document &document)
{
    QJsonObject out;
    out.insert(QLatin1String("name"), document.name);
    out.insert(QLatin1String("fields"), fieldsToJson(document.fields));
    // A time of 0 counts as not set and is left out, while name and fields are written even when
    // empty.
    if (document.createMicros)
        out.insert(QLatin1String("createTime"), formatTimestamp(document.createMicros));
    if (document.updateMicros)
        out.insert(QLatin1String("updateTime"), formatTimestamp(document.updateMicros));
    return out;
}

// Builds the plain object without type keys. Fields it can't express are left out silently, so a
// missing key doesn't prove that the field was absent.
QJsonObject plainFields(const ValueMap &fields)
{
    QJsonObject out;
    for (const auto &[key, value] : fields) {
        // Only a timestamp directly among the fields is converted, to seconds with a fraction:
        // 1500000 microseconds become 1.5. Inside an array or map it makes jsonRepresentable
        // refuse the whole field.
        if (value.type == ValueType::Timestamp)
            out.insert(key, static_cast<double>(value.timestampMicros) / 1e6);
        else if (jsonRepresentable(value))
            out.insert(key, plainValue(value));
    }
    return out;
}

} // namespace protocol
