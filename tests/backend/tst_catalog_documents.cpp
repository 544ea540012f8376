// How catalog documents (typed fields) become records: active windows, order, conversion, categories.
#include "CatalogDocuments.h"
#include "TestMain.h"

#include <QJsonDocument>

using protocol::ValueMap;

namespace {
// Fields in the wire form the documents service sends.
ValueMap fields(const char *json)
{
    QString error;
    const auto parsed = protocol::fieldsFromJson(QJsonDocument::fromJson(json).object(), &error);
    // A literal that cannot be converted is a mistake in the test itself, so qFatal ends the whole
    // run. That is also why the dereference below never meets an empty result.
    if (!parsed)
        qFatal("bad test fields %s: %s", json, qPrintable(error));
    return *parsed;
}

protocol::Document document(const QString &collection, const QString &id, const char *json)
{
    protocol::Document d;
    // The last path segment is the document id. None of the list tests set an id field, so the ids
    // they compare can only come from this name.
    d.name = QStringLiteral("projects/p/databases/(default)/documents/%1/%2").arg(collection, id);
    d.fields = fields(json);
    return d;
}

// A fixed moment in UTC that the window tests pass in as the current time, so rows can sit exactly
// on an edge whatever the real date is.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2024-06-01T12:00:00Z"), Qt::ISODate);

// Takes any range whose elements have an id, so templates, events and categories share it. The
// order is kept, which lets one QCOMPARE check both which records survived and how they were
// sorted.
QStringList ids(const auto &records)
{
    QStringList out;
    for (const auto &r : records)
        out << r.id;
    return out;
}
}

// Qt Test runs each private slot as a test. A slot named like a test plus _data runs first and
// fills the rows, and the test body then runs once per row.
class TestCatalogDocuments : public QObject {
    Q_OBJECT
private slots:
    void activeWindow_data()
    {
        // The rows fix the window as start included, end excluded. A field that is absent or of
        // the wrong type puts no limit on the document.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("active");
        QTest::newRow("no window fields") << QByteArray("{}") << true;
        // The flag and the window must both allow the document: now lies between the two dates
        // here, yet the false flag still hides it.
        QTest::newRow("inactive inside window")
            << QByteArray(R"({"isActive":{"booleanValue":false},"startsAt":{"timestampValue":"2024-01-01T00:00:00Z"},)"
                          R"("endsAt":{"timestampValue":"2025-01-01T00:00:00Z"}})")
            << false;
        QTest::newRow("active but ended")
            << QByteArray(R"({"isActive":{"booleanValue":true},"endsAt":{"timestampValue":"2024-06-01T11:59:59Z"}})") << false;
        QTest::newRow("ends exactly now") << QByteArray(R"({"endsAt":{"timestampValue":"2024-06-01T12:00:00Z"}})") << false;
        // QDateTime holds whole milliseconds, so an end cut down to that precision would equal now
        // and count as over. The row needs the comparison to keep the microsecond.
        QTest::newRow("ends a microsecond later")
            << QByteArray(R"({"endsAt":{"timestampValue":"2024-06-01T12:00:00.000001Z"}})") << true;
        QTest::newRow("starts exactly now") << QByteArray(R"({"startsAt":{"timestampValue":"2024-06-01T12:00:00Z"}})") << true;
        QTest::newRow("starts later") << QByteArray(R"({"startsAt":{"timestampValue":"2024-06-01T12:00:01Z"}})") << false;
        // Read as a date, this text would lie decades ahead and hide the document. The expected
        // true shows that text is not parsed.
        QTest::newRow("start as text counts as absent")
            << QByteArray(R"({"startsAt":{"stringValue":"2099-01-01T00:00:00Z"}})") << true;
        // Taken as a time, 0 would be long past and end the document, so true means the number was
        // ignored.
        QTest::newRow("end as number counts as absent") << QByteArray(R"({"endsAt":{"integerValue":"0"}})") << true;
        // Only a real boolean false hides a document. The text "false" and the null in the next
        // row both leave it visible.
        QTest::newRow("isActive as text does not exclude") << QByteArray(R"({"isActive":{"stringValue":"false"}})") << true;
        QTest::newRow("isActive null does not exclude") << QByteArray(R"({"isActive":{"nullValue":null}})") << true;
    }
    void activeWindow()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, active);
        QCOMPARE(isActiveNow(fields(json.constData()), kNow), active);
    }

    void order_data()
    {
        // A value that is not a whole number falls back to 0, the same as a missing field, so such
        // documents sort between negative and positive orders.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("order");
        QTest::newRow("missing") << QByteArray("{}") << qint64(0);
        // The wire form carries integers as decimal text inside integerValue. That differs from
        // the stringValue row below, where the digits are ordinary text and give 0.
        QTest::newRow("integer") << QByteArray(R"({"order":{"integerValue":"7"}})") << qint64(7);
        QTest::newRow("negative") << QByteArray(R"({"order":{"integerValue":"-3"}})") << qint64(-3);
        QTest::newRow("text") << QByteArray(R"({"order":{"stringValue":"3"}})") << qint64(0);
        // A fraction is neither cut to 1 nor rounded to 2 but gives 0, while the whole double in
        // the next row is accepted as 4.
        QTest::newRow("fraction") << QByteArray(R"({"order":{"doubleValue":1.5}})") << qint64(0);
        QTest::newRow("whole double") << QByteArray(R"({"order":{"doubleValue":4.0}})") << qint64(4);
        QTest::newRow("boolean") << QByteArray(R"({"order":{"booleanValue":true}})") << qint64(0);
    }
    void order()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, order);
        QCOMPARE(orderValue(fields(json.constData())), order);
    }

    void templatesSelectionAndOrder()
    {
        // Three documents drop out: nocat lacks the category key (its order of -5 would have put
        // it first), hidden is inactive, and broken has a number as title. The rest sort as none
        // 0, one-a 1, one-b 1, two 2. The tie at 1 has to come out in input order, and one bad
        // document must not cost the others.
        const std::vector<protocol::Document> docs{
            document("templates", "two", R"({"title":{"stringValue":"Two"},"category":{"stringValue":"Fun"},"order":{"integerValue":"2"}})"),
            document("templates", "none", R"({"title":{"stringValue":"None"},"category":{"stringValue":"Fun"}})"),
            document("templates", "nocat", R"({"title":{"stringValue":"No category"},"order":{"integerValue":"-5"}})"),
            document("templates", "one-a", R"({"title":{"stringValue":"A"},"category":{"nullValue":null},"order":{"integerValue":"1"}})"),
            document("templates", "hidden", R"({"title":{"stringValue":"H"},"category":{"stringValue":"Fun"},"isActive":{"booleanValue":false}})"),
            document("templates", "one-b", R"({"title":{"stringValue":"B"},"category":{"stringValue":"Fun"},"order":{"integerValue":"1"}})"),
            document("templates", "broken", R"({"title":{"integerValue":"5"},"category":{"stringValue":"Fun"}})"),
        };
        // A "category" key with any value passes the presence check (here null, which decodes as the default).
        QCOMPARE(ids(templatesFromDocuments(docs, kNow)), (QStringList{"none", "one-a", "one-b", "two"}));
    }

    void templateConversion_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("trending");
        QTest::addColumn<bool>("hasI18n");
        // The fields shared by the rows that should decode, so each row shows the effect of what
        // it adds. Decoding itself needs the title; the category is demanded only when a template
        // list is built.
        const QByteArray base = R"("title":{"stringValue":"T"},"category":{"stringValue":"Fun"})";
        QTest::newRow("plain") << "{" + base + "}" << true << false << false;
        // decodeDocument receives no current time, so this date and the one in the next row lie
        // far from any real run and the expected values do not go stale.
        QTest::newRow("trendingUntil timestamp in the future")
            << "{" + base + R"(,"isTrending":{"booleanValue":true},"trendingUntil":{"timestampValue":"2999-01-01T00:00:00Z"}})"
            << true << true << false;
        // The trending flag is true in the document but must come out false once its end has
        // passed. The half second also puts a fractional timestamp through the conversion.
        QTest::newRow("trendingUntil timestamp in the past")
            << "{" + base + R"(,"isTrending":{"booleanValue":true},"trendingUntil":{"timestampValue":"2001-01-01T00:00:00.5Z"}})"
            << true << false << false;
        QTest::newRow("i18n")
            << "{" + base + R"(,"i18n":{"mapValue":{"fields":{"de":{"mapValue":{"fields":{"title":{"stringValue":"D"}}}}}}}})"
            << true << false << true;
        // A timestamp at the top level becomes a number, but one inside a map makes that whole map
        // unusable. Only i18n is lost, and the template still decodes.
        QTest::newRow("timestamp nested in i18n drops only i18n")
            << "{" + base + R"(,"i18n":{"mapValue":{"fields":{"de":{"mapValue":{"fields":{"title":{"timestampValue":"2024-01-01T00:00:00Z"}}}}}}}})"
            << true << false << false;
        // These types are left out before decoding, so their presence must not make an otherwise
        // good template fail.
        QTest::newRow("geo point and reference fields are dropped")
            << "{" + base + R"(,"where":{"geoPointValue":{"latitude":1,"longitude":2}},"ref":{"referenceValue":"projects/p/databases/(default)/documents/a/b"},"raw":{"bytesValue":"AQID"}})"
            << true << false << false;
        // This row and the next fail for different reasons: here the title arrives with the wrong
        // type, there it never arrives. Both end in an empty result.
        QTest::newRow("title as timestamp becomes a number and fails")
            << QByteArray(R"({"title":{"timestampValue":"2024-01-01T00:00:00Z"},"category":{"stringValue":"Fun"}})") << false
            << false << false;
        QTest::newRow("title as bytes is dropped, so missing")
            << QByteArray(R"({"title":{"bytesValue":"AQID"},"category":{"stringValue":"Fun"}})") << false << false << false;
    }
    void templateConversion()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QFETCH(bool, trending);
        QFETCH(bool, hasI18n);
        const auto decoded = decodeDocument<Template>(QStringLiteral("doc-id"), fields(json.constData()));
        // Checked before the early return, so a row that should decode but does not fails here
        // instead of passing silently. Rows expected to fail stop below, and their other two
        // columns are not read.
        QCOMPARE(decoded.has_value(), decodes);
        if (!decoded)
            return;
        QCOMPARE(decoded->id, QStringLiteral("doc-id"));
        QCOMPARE(decoded->isTrending, trending);
        QCOMPARE(!decoded->i18n.isEmpty(), hasI18n);
    }

    void documentIdWins()
    {
        // The fields carry an id of their own, and the one passed in must replace it. The missing
        // category does not matter, since this call skips the list's presence check.
        const auto decoded = decodeDocument<Template>(
            QStringLiteral("from-path"), fields(R"({"id":{"stringValue":"from-field"},"title":{"stringValue":"T"}})"));
        QVERIFY(decoded);
        QCOMPARE(decoded->id, QStringLiteral("from-path"));
    }

    void eventsNeedNoCategory()
    {
        // None of these has a category, which would rule out a template. The event over has ended
        // and bad has a boolean subtitle, so both drop out. Then early, with no order and so 0,
        // moves ahead of late with 9.
        const std::vector<protocol::Document> docs{
            document("events", "late", R"({"title":{"stringValue":"Late"},"order":{"integerValue":"9"}})"),
            document("events", "early", R"({"title":{"stringValue":"Early"},"templateId":{"stringValue":"t1"}})"),
            document("events", "over", R"({"title":{"stringValue":"Over"},"endsAt":{"timestampValue":"2020-01-01T00:00:00Z"}})"),
            document("events", "bad", R"({"title":{"stringValue":"Bad"},"subtitle":{"booleanValue":true}})"),
        };
        const QList<Event> events = eventsFromDocuments(docs, kNow);
        QCOMPARE(ids(events), (QStringList{"early", "late"}));
        // A failed QCOMPARE leaves the test, so first() is reached only when the list has its two
        // events. The expected value is spelled as an optional because QCOMPARE wants the same
        // type on both sides.
        QCOMPARE(events.first().templateId, std::optional<QString>(QStringLiteral("t1")));
    }

    void categories_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("document missing") << QByteArray("{}") << QStringList();
        QTest::newRow("not a list") << QByteArray(R"({"categories":{"stringValue":"Fun"}})") << QStringList();
        // A single element that is not a map empties the whole list, even though Fun is well
        // formed. Contrast the last row, where a map with a bad field loses only itself.
        QTest::newRow("one element not a map")
            << QByteArray(R"({"categories":{"arrayValue":{"values":[{"mapValue":{"fields":{"id":{"stringValue":"Fun"}}}},{"stringValue":"x"}]}}})")
            << QStringList();
        QTest::newRow("empty list") << QByteArray(R"({"categories":{"arrayValue":{}}})") << QStringList();
        // Traced in order: Fun is kept, the second has no id and gives "", the third has a number
        // as id and also gives "", Bad is dropped because its icon is a number, and Art is kept.
        // So a wrong id is tolerated but a wrong icon is not.
        QTest::newRow("in list order, id missing or not text gives empty id")
            << QByteArray(R"({"categories":{"arrayValue":{"values":[)"
                          R"({"mapValue":{"fields":{"id":{"stringValue":"Fun"},"icon":{"stringValue":"star"}}}},)"
                          R"({"mapValue":{"fields":{"icon":{"stringValue":"x"}}}},)"
                          R"({"mapValue":{"fields":{"id":{"integerValue":"3"}}}},)"
                          R"({"mapValue":{"fields":{"id":{"stringValue":"Bad"},"icon":{"integerValue":"1"}}}},)"
                          R"({"mapValue":{"fields":{"id":{"stringValue":"Art"}}}}]}}})")
            << QStringList{"Fun", "", "", "Art"};
    }
    void categories()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, ids);
        // QFETCH declares a local named ids that hides the helper, so the call needs the leading
        // colons.
        QCOMPARE(::ids(categoriesFromFields(fields(json.constData()))), ids);
    }

    void categoryNames()
    {
        const auto records = categoriesFromFields(fields(
            R"({"categories":{"arrayValue":{"values":[{"mapValue":{"fields":{"id":{"stringValue":"Fun"},)"
            R"("i18n":{"mapValue":{"fields":{"de":{"stringValue":"Spaß"}}}}}}},)"
            R"({"mapValue":{"fields":{"id":{"stringValue":"Art"},"i18n":{"mapValue":{"fields":{"de":{"timestampValue":"2024-01-01T00:00:00Z"}}}}}}}]}}})"));
        // The size check guards the two index accesses below. It also shows that the second
        // category survives although its names cannot be used.
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].i18n.value(QStringLiteral("de")), QStringLiteral("Spaß"));
        QVERIFY(records[1].i18n.isEmpty()); // a timestamp inside the map cannot be JSON, so no names
    }

    void appConfig_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<qint64>("minBuild");
        QTest::addColumn<bool>("faceSwap");
        // With nothing set, the defaults are no maintenance, build 0 and face swap on. A field of
        // the wrong type falls back to the same values.
        QTest::newRow("document missing") << QByteArray("{}") << false << qint64(0) << true;
        // All three values differ from their defaults, so a field that was not read would show.
        QTest::newRow("all set")
            << QByteArray(R"({"maintenance":{"booleanValue":true},"minIosBuild":{"integerValue":"58"},"faceSwapEnabled":{"booleanValue":false}})")
            << true << qint64(58) << false;
        // Each value would change its result if it were converted loosely: "true" to true, "58" to
        // 58 and 0 to false. The defaults must win instead.
        QTest::newRow("wrong types")
            << QByteArray(R"({"maintenance":{"stringValue":"true"},"minIosBuild":{"stringValue":"58"},"faceSwapEnabled":{"integerValue":"0"}})")
            << false << qint64(0) << true;
        QTest::newRow("fractional build") << QByteArray(R"({"minIosBuild":{"doubleValue":57.5}})") << false << qint64(0) << true;
    }
    void appConfig()
    {
        QFETCH(QByteArray, json);
        const AppConfig config = appConfigFromFields(fields(json.constData()));
        // QTEST looks up the row's column by name using the type of the value given, so a column's
        // declared type has to match the config field exactly.
        QTEST(config.maintenance, "maintenance");
        QTEST(config.minIosBuild, "minBuild");
        QTEST(config.faceSwapEnabled, "faceSwap");
    }
};

LUMORA_TEST_MAIN(TestCatalogDocuments)
#include "tst_catalog_documents.moc"
