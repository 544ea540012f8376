// Typed document values: exact round trips, strict parsing and the app's plain view of fields.
#include "TestMain.h"
#include "protocol/TypedValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <limits>

using namespace protocol;

namespace {
// QJsonDocument is built around a top-level array or object, so a bare value such as "x" is
// wrapped in brackets and taken out again as element 0. Malformed text leaves an empty array, and
// at(0) then gives an undefined value instead of failing here.
QJsonValue parse(const char *json)
{
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}
// The reverse of parse(): the value is written as a one-element array, and mid(1) and chopped(1)
// cut off the "[" and "]" again, so [{"nullValue":null}] becomes {"nullValue":null}.
QByteArray compact(const QJsonValue &v)
{
    return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}
// The depth counts the leaf as well, so nested(1) is the bare string and nested(64) has 63
// containers around it. Wrapping starts with an array and then alternates: nested(3) is a map
// holding an array holding the leaf. Both container kinds therefore take part in the depth check.
Value nested(int depth)
{
    Value v;
    v.type = ValueType::String;
    v.text = QStringLiteral("leaf");
    for (int i = 0; i < depth - 1; ++i) {
        Value outer;
        outer.type = (i % 2) ? ValueType::Map : ValueType::Array;
        if (outer.type == ValueType::Map)
            outer.map.emplace(QStringLiteral("k"), v);
        else
            outer.array.push_back(v);
        v = outer;
    }
    return v;
}
} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in "_data" only supplies the
// rows for the slot it is named after. The column names there must match the QFETCH names and
// types in the test.
class TypedValueTest : public QObject {
    Q_OBJECT
private slots:
    // Rows must be in exactly the form valueToJson writes, because roundTrip() compares the text
    // that comes back with the input. Accepted spellings that are written differently, such as a
    // timestamp without a fraction, belong in timestampDigits_data().
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("string") << QByteArray("{\"stringValue\":\"h\u00e9llo \\\"x\\\"\"}");
        QTest::newRow("empty string") << QByteArray(R"({"stringValue":""})");
        QTest::newRow("integer") << QByteArray(R"({"integerValue":"42"})");
        // The two int64 limits travel as text because a double, with its 53 bits of precision,
        // cannot hold 9223372036854775807 exactly.
        QTest::newRow("int64 max") << QByteArray(R"({"integerValue":"9223372036854775807"})");
        QTest::newRow("int64 min") << QByteArray(R"({"integerValue":"-9223372036854775808"})");
        QTest::newRow("double") << QByteArray(R"({"doubleValue":1.5})");
        // The smallest positive double. It survives only if the writer prints enough digits and
        // nothing on the way rounds it to zero.
        QTest::newRow("double tiny") << QByteArray(R"({"doubleValue":5e-324})");
        // JSON has no number literal for NaN or the infinities, so these three doubles are written
        // as words.
        QTest::newRow("double NaN") << QByteArray(R"({"doubleValue":"NaN"})");
        QTest::newRow("double +inf") << QByteArray(R"({"doubleValue":"Infinity"})");
        QTest::newRow("double -inf") << QByteArray(R"({"doubleValue":"-Infinity"})");
        QTest::newRow("boolean") << QByteArray(R"({"booleanValue":false})");
        QTest::newRow("null") << QByteArray(R"({"nullValue":null})");
        QTest::newRow("timestamp") << QByteArray(R"({"timestampValue":"2024-01-02T03:04:05.123456Z"})");
        QTest::newRow("timestamp epoch") << QByteArray(R"({"timestampValue":"1970-01-01T00:00:00.000000Z"})");
        // This is -1 microsecond. Division that truncates toward zero would give second 0 with a
        // remainder of -1, so the formatter has to round down to second -1 with 999999
        // microseconds.
        QTest::newRow("timestamp before epoch") << QByteArray(R"({"timestampValue":"1969-12-31T23:59:59.999999Z"})");
        QTest::newRow("timestamp min") << QByteArray(R"({"timestampValue":"0001-01-01T00:00:00.000000Z"})");
        QTest::newRow("timestamp max") << QByteArray(R"({"timestampValue":"9999-12-31T23:59:59.999999Z"})");
        QTest::newRow("geo") << QByteArray(R"({"geoPointValue":{"latitude":-33.5,"longitude":151.25}})");
        QTest::newRow("reference") << QByteArray(R"({"referenceValue":"projects/p/databases/(default)/documents/c/d"})");
        QTest::newRow("bytes") << QByteArray(R"({"bytesValue":"AQID/w=="})");
        // An empty array is written without its "values" key and an empty map without "fields", so
        // the reader has to take the missing key as no elements.
        QTest::newRow("empty array") << QByteArray(R"({"arrayValue":{}})");
        QTest::newRow("empty map") << QByteArray(R"({"mapValue":{}})");
        QTest::newRow("nested") << QByteArray(
            R"({"mapValue":{"fields":{"a":{"arrayValue":{"values":[{"integerValue":"1"},{"mapValue":{"fields":{"t":{"timestampValue":"2030-05-06T07:08:09.000001Z"}}}},{"arrayValue":{}}]}},"b":{"nullValue":null}}}})");
    }
    void roundTrip()
    {
        QFETCH(QByteArray, json);
        const QJsonValue input = parse(json);
        QString error;
        const auto value = valueFromJson(input, &error);
        QVERIFY2(value, qPrintable(error));
        // Both sides pass through compact(), so spacing and key order in the row do not matter,
        // while a changed digit or type does.
        QCOMPARE(compact(valueToJson(*value)), compact(input));
        const auto again = valueFromJson(valueToJson(*value));
        QVERIFY(again);
        // The second reading is compared as a value, not as text. The NaN row passes only because
        // the comparison of values treats NaN as equal to itself.
        QVERIFY(*again == *value);
    }

    // Looks at the stored integer itself, which roundTrip() does not: reading and writing could
    // share an error there and still give back the same text.
    void int64Extremes()
    {
        auto v = valueFromJson(parse(R"({"integerValue":"-9223372036854775808"})"));
        QVERIFY(v);
        QCOMPARE(v->integer, std::numeric_limits<qint64>::min());
        v = valueFromJson(parse(R"({"integerValue":"9223372036854775807"})"));
        QVERIFY(v);
        QCOMPARE(v->integer, std::numeric_limits<qint64>::max());
        // A number is accepted when it is whole and in range.
        v = valueFromJson(parse(R"({"integerValue":-12})"));
        QVERIFY(v);
        QCOMPARE(v->integer, -12);
    }

    // Spellings that are accepted but not written back as they came: whatever the number of digits
    // or the offset, the formatted column has six digits and a "Z".
    void timestampDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("formatted");
        const qint64 base = 1704164645LL * 1000000; // 2024-01-02T03:04:05Z
        QTest::newRow("0 digits") << "2024-01-02T03:04:05Z" << base << "2024-01-02T03:04:05.000000Z";
        QTest::newRow("3 digits") << "2024-01-02T03:04:05.123Z" << base + 123000 << "2024-01-02T03:04:05.123000Z";
        QTest::newRow("6 digits") << "2024-01-02T03:04:05.123456Z" << base + 123456 << "2024-01-02T03:04:05.123456Z";
        // Digits beyond microseconds are cut off, not rounded: .123456789 gives 123456, where
        // rounding would give 123457.
        QTest::newRow("9 digits truncate") << "2024-01-02T03:04:05.123456789Z" << base + 123456
                                           << "2024-01-02T03:04:05.123456Z";
        // The offset is subtracted to reach UTC: 05:04:05 at +02:00 is 03:04:05Z, the same instant
        // as base.
        QTest::newRow("offset") << "2024-01-02T05:04:05+02:00" << base << "2024-01-02T03:04:05.000000Z";
        // Subtracting -04:00 adds four hours, so 23:04:05.5 on 1 January becomes 03:04:05.5 on 2
        // January. The single digit .5 means 500000 microseconds, not 5.
        QTest::newRow("negative offset crossing day") << "2024-01-01T23:04:05.5-04:00" << base + 500000
                                                      << "2024-01-02T03:04:05.500000Z";
        QTest::newRow("leap day") << "2024-02-29T00:00:00Z" << 1709164800LL * 1000000 << "2024-02-29T00:00:00.000000Z";
    }
    void timestampDigits()
    {
        QFETCH(QString, text);
        QFETCH(qint64, micros);
        QFETCH(QString, formatted);
        const auto parsed = parseTimestamp(text);
        QVERIFY(parsed);
        QCOMPARE(*parsed, micros);
        QCOMPARE(formatTimestamp(*parsed), formatted);
    }

    // Inputs that must be refused rather than repaired. Many are one step away from an accepted
    // form, so a reader made more lenient fails here first.
    void rejects_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("not an object") << QByteArray(R"("x")");
        QTest::newRow("two keys") << QByteArray(R"({"stringValue":"a","integerValue":"1"})");
        QTest::newRow("no key") << QByteArray(R"({})");
        QTest::newRow("unknown type") << QByteArray(R"({"fooValue":1})");
        QTest::newRow("string as number") << QByteArray(R"({"stringValue":3})");
        // One above the largest qint64, and the next row one below the smallest. Neither may wrap
        // around or be clamped to the limit.
        QTest::newRow("int overflow") << QByteArray(R"({"integerValue":"9223372036854775808"})");
        QTest::newRow("int underflow") << QByteArray(R"({"integerValue":"-9223372036854775809"})");
        QTest::newRow("int text") << QByteArray(R"({"integerValue":"12a"})");
        QTest::newRow("int plus sign") << QByteArray(R"({"integerValue":"+1"})");
        QTest::newRow("int empty") << QByteArray(R"({"integerValue":""})");
        QTest::newRow("int fraction number") << QByteArray(R"({"integerValue":1.5})");
        // 2^63 is exact as a double but one more than qint64 can hold. The largest qint64
        // converted to double also rounds up to 2^63, so a check written as "not greater than the
        // maximum" would let this through.
        QTest::newRow("int 2^63 number") << QByteArray(R"({"integerValue":9223372036854775808})");
        // The words for special doubles are case-sensitive: "NaN" is read, "nan" is not.
        QTest::newRow("double word") << QByteArray(R"({"doubleValue":"nan"})");
        QTest::newRow("bool as text") << QByteArray(R"({"booleanValue":"true"})");
        QTest::newRow("null as 0") << QByteArray(R"({"nullValue":0})");
        QTest::newRow("timestamp no zone") << QByteArray(R"({"timestampValue":"2024-01-02T03:04:05"})");
        QTest::newRow("timestamp 10 digits") << QByteArray(R"({"timestampValue":"2024-01-02T03:04:05.1234567890Z"})");
        // 2023 is not a leap year, so 29 February does not exist in it. The same day in 2024 is
        // accepted in timestampDigits_data().
        QTest::newRow("timestamp Feb 30") << QByteArray(R"({"timestampValue":"2023-02-29T00:00:00Z"})");
        QTest::newRow("timestamp hour 24") << QByteArray(R"({"timestampValue":"2023-01-01T24:00:00Z"})");
        QTest::newRow("timestamp year 0") << QByteArray(R"({"timestampValue":"0000-01-01T00:00:00Z"})");
        QTest::newRow("timestamp trailing") << QByteArray(R"({"timestampValue":"2023-01-01T00:00:00Zx"})");
        QTest::newRow("geo out of range") << QByteArray(R"({"geoPointValue":{"latitude":91,"longitude":0}})");
        QTest::newRow("geo text") << QByteArray(R"({"geoPointValue":{"latitude":"1","longitude":0}})");
        QTest::newRow("bytes bad") << QByteArray(R"({"bytesValue":"***"})");
        QTest::newRow("array not list") << QByteArray(R"({"arrayValue":{"values":{}}})");
        // The outer array is well formed, so the failure of a single element has to make the whole
        // value fail. The last row asks the same of a map's field.
        QTest::newRow("array bad element") << QByteArray(R"({"arrayValue":{"values":[{"integerValue":"x"}]}})");
        QTest::newRow("map extra key") << QByteArray(R"({"mapValue":{"fields":{},"x":1}})");
        QTest::newRow("map bad field") << QByteArray(R"({"mapValue":{"fields":{"a":{"stringValue":null}}}})");
    }
    // A refusal must come with a message as well, since callers that pass an error string rely on
    // it to say what was wrong.
    void rejects()
    {
        QFETCH(QByteArray, json);
        QString error;
        QVERIFY(!valueFromJson(parse(json), &error));
        QVERIFY(!error.isEmpty());
    }

    // The limit lies between 64 and 65 nested values, the leaf included. Checking the message for
    // "deep" shows that 65 is refused for its depth and not for some other reason.
    void depthLimit()
    {
        QVERIFY(valueFromJson(valueToJson(nested(64))));
        QString error;
        QVERIFY(!valueFromJson(valueToJson(nested(65)), &error));
        QVERIFY(error.contains(QLatin1String("deep")));
        // Far beyond the limit: refused without exhausting the stack.
        QByteArray deep;
        for (int i = 0; i < 400; ++i)
            deep += R"({"arrayValue":{"values":[)";
        deep += R"({"nullValue":null})";
        for (int i = 0; i < 400; ++i)
            deep += "]}}";
        QVERIFY(!valueFromJson(parse(deep)));
    }

    // Equality goes by type first and then by value. It departs from plain floating-point
    // comparison for NaN, which equals itself here; without that, a document holding a NaN would
    // never equal its own copy.
    void equality()
    {
        auto a = valueFromJson(parse(R"({"doubleValue":0.0})"));
        auto b = valueFromJson(parse(R"({"doubleValue":-0.0})"));
        auto c = valueFromJson(parse(R"({"integerValue":"0"})"));
        QVERIFY(a && b && c);
        QVERIFY(*a == *b);
        QVERIFY(!(*a == *c)); // same number, different types
        auto n1 = valueFromJson(parse(R"({"doubleValue":"NaN"})"));
        QVERIFY(*n1 == *n1);
    }

    // Reads a whole document and writes it back. The id is the last segment of the name, "t1"
    // here.
    void document()
    {
        const QJsonObject json = QJsonDocument::fromJson(R"({"name":"projects/p/databases/(default)/documents/templates/t1",
            "fields":{"order":{"integerValue":"3"}},"createTime":"2024-01-01T00:00:00Z","updateTime":"2024-01-02T00:00:00.5Z"})")
                                     .object();
        const auto doc = documentFromJson(json);
        QVERIFY(doc);
        QCOMPARE(doc->id(), QStringLiteral("t1"));
        QCOMPARE(doc->fields.at(QStringLiteral("order")).integer, 3);
        // One day and half a second: (86400 + 0.5) * 1000000 = 86400500000 microseconds.
        QCOMPARE(doc->updateMicros - doc->createMicros, 86400500000LL);
        const auto again = documentFromJson(documentToJson(*doc));
        QVERIFY(again);
        QCOMPARE(again->name, doc->name);
        QVERIFY(again->fields == doc->fields);
        QCOMPARE(again->updateMicros, doc->updateMicros);
        QVERIFY(!documentFromJson(QJsonObject{{"name", 3}}));
        QVERIFY(!documentFromJson(QJsonObject{{"fields", QJsonArray()}}));
        QVERIFY(!documentFromJson(QJsonObject{{"updateTime", "yesterday"}}));
    }

    // In the plain view a timestamp becomes seconds since 1970 with a fraction: 03:04:05.250 on 2
    // January 2024 is 1704164645.25. Geo points, references, bytes and NaN are left out. "tags"
    // goes as a whole, its "a" included, because one element is a geo point, and "i18n", which
    // holds only a nested timestamp, is missing too. Empty maps stay.
    void plainFieldsRules()
    {
        const auto fields = fieldsFromJson(QJsonDocument::fromJson(R"({
            "title":{"stringValue":"Hi"},
            "order":{"integerValue":"7"},
            "score":{"doubleValue":2.5},
            "flag":{"booleanValue":true},
            "none":{"nullValue":null},
            "newUntil":{"timestampValue":"2024-01-02T03:04:05.250Z"},
            "geo":{"geoPointValue":{"latitude":1,"longitude":2}},
            "ref":{"referenceValue":"projects/p/databases/(default)/documents/c/d"},
            "raw":{"bytesValue":"AQI="},
            "nan":{"doubleValue":"NaN"},
            "i18n":{"mapValue":{"fields":{"de":{"mapValue":{"fields":{"when":{"timestampValue":"2024-01-01T00:00:00Z"}}}}}}},
            "tags":{"arrayValue":{"values":[{"stringValue":"a"},{"geoPointValue":{"latitude":0,"longitude":0}}]}},
            "options":{"arrayValue":{"values":[{"mapValue":{"fields":{"name":{"stringValue":"x"},"n":{"integerValue":"2"}}}}]}},
            "empty":{"mapValue":{}}
        })").object());
        QVERIFY(fields);
        const QJsonObject plain = plainFields(*fields);
        const QJsonObject expected = QJsonDocument::fromJson(R"({
            "title":"Hi","order":7,"score":2.5,"flag":true,"none":null,"newUntil":1704164645.25,
            "options":[{"name":"x","n":2}],"empty":{}
        })").object();
        // The objects are compared whole, so a field that should have been left out fails the test
        // just as a missing one does.
        QCOMPARE(plain, expected);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// has to be included after it or the test would not link.
LUMORA_TEST_MAIN(TypedValueTest)
#include "tst_typedvalue.moc"
