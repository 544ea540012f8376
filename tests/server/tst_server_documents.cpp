// Document service of a real lumora-server: typed round trips, paging, queries, commits, preconditions,
// media placeholders and the demo bundle.
#include "ServerTestUtil.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QUrlQuery>

using namespace servertest;

namespace {

// Wraps typed field JSON in the "fields" envelope that the REST bodies use. PATCH and POST bodies
// pass an empty name because the URL identifies the document, while commit writes need the full
// resource name. JSON that doesn't parse yields an empty object here, so a typo in a literal sends
// a document without fields instead of failing.
QJsonObject typedDocument(const QString &name, const QByteArray &fieldsJson)
{
    QJsonObject doc{{"fields", QJsonDocument::fromJson(fieldsJson).object()}};
    if (!name.isEmpty())
        doc.insert("name", name);
    return doc;
}

// Builds one comparison whose value is already in typed form, such as {"integerValue": "3"}. The
// result can stand directly under "where" or be an entry in a composite filter's list.
QJsonObject fieldFilter(const QString &path, const QString &op, const QJsonObject &value)
{
    return {{"fieldFilter", QJsonObject{{"field", QJsonObject{{"fieldPath", path}}}, {"op", op}, {"value", value}}}};
}

// Reduces query results to the last segment of each document name, in reply order, so comparing
// the list checks sorting as well as membership. Elements without a document are skipped, which
// turns the lone read-time element of an empty result into an empty list.
QStringList idsOf(const QJsonArray &results)
{
    QStringList ids;
    for (const QJsonValue &r : results) {
        const QString name = r.toObject().value("document").toObject().value("name").toString();
        if (!name.isEmpty())
            ids.append(name.section('/', -1));
    }
    return ids;
}

} // namespace

namespace {
// Every language the app ships gives every catalog record its own title and subtitle, and
// localised photo labels only as many as the record asks for (others are ignored).
const QStringList kCatalogLanguages{"de", "fr", "es", "pt", "ja", "ar"};
// The inputs argument is the record's own photo count: with 2 photos, a language that carries
// labels must carry exactly 2, and one without an "inputs" key passes. By default a failed check
// returns from this helper alone, so the calling test is marked as failed but carries on with its
// next record.
void verifyLocalized(const QString &name, const QJsonObject &fields, int inputs)
{
    const QJsonObject i18n = fields.value("i18n").toObject().value("mapValue").toObject().value("fields").toObject();
    for (const QString &language : kCatalogLanguages) {
        const QJsonObject record = i18n.value(language).toObject().value("mapValue").toObject().value("fields").toObject();
        // Names the record and language in the failure text, since the same two checks run for six
        // languages on each record.
        const QString where = name + ": " + language;
        QVERIFY2(!record.value("title").toObject().value("stringValue").toString().isEmpty(), qPrintable(where));
        QVERIFY2(!record.value("subtitle").toObject().value("stringValue").toString().isEmpty(), qPrintable(where));
        if (record.contains("inputs"))
            QCOMPARE(record.value("inputs").toObject().value("arrayValue").toObject().value("values").toArray().size(),
                     inputs);
    }
}

}

// Runs its tests against one server process shared by the whole class. Qt Test calls the slots in
// declaration order, after initTestCase has filled collection "q", on which the query, count and
// permission tests depend. Tests that write keep to collections of their own, such as "atomic",
// "masked" and "times", so that they don't disturb those expected results. A new test should do
// the same, because documents stay in the store from one test to the next.
class ServerDocumentsTest : public QObject {
    Q_OBJECT

    ServerProcess m_server{{}, knownSecrets()};

    // Base for both URL forms: a document path is joined with a slash, while methods such as
    // ":commit" and ":runQuery" are appended directly.
    QString docs() const { return m_server.documentsUrl(); }

    // Writes one document with admin rights. The query text is appended unchanged, so callers must
    // include the leading question mark.
    HttpReply patch(const QString &path, const QByteArray &fieldsJson, const QString &query = {})
    {
        return http("PATCH", docs() + "/" + path + query,
                    QJsonDocument(typedDocument({}, fieldsJson)).toJson(QJsonDocument::Compact), admin());
    }
    // Sends all the writes in one request, which is what makes them one atomic unit. The
    // authorization can be replaced so that writesNeedAdmin can send the same call with other
    // credentials.
    HttpReply commit(const QJsonArray &writes, const Headers &auth = admin())
    {
        return postJson(docs() + ":commit", QJsonObject{{"writes", writes}}, auth);
    }
    // The reply is a JSON array with an element for each result, so callers read it with
    // jsonArray() and not json().
    HttpReply runQuery(const QJsonObject &structuredQuery)
    {
        return postJson(docs() + ":runQuery", QJsonObject{{"structuredQuery", structuredQuery}});
    }

private slots:
    void initTestCase()
    {
        // The server has to be up before the rows below are stored, since they go in over HTTP
        // like any client's writes.
        LUMORA_START_SERVER(m_server);
        // A collection for the query table.
        const char *rows[][2] = {
            {"a", R"({"name":{"stringValue":"Ann"},"order":{"integerValue":"3"},"score":{"doubleValue":2.5},"tags":{"arrayValue":{"values":[{"stringValue":"x"},{"stringValue":"y"}]}},"when":{"timestampValue":"2024-01-01T00:00:00Z"},"note":{"nullValue":null}})"},
            {"b", R"({"name":{"stringValue":"Bob"},"order":{"integerValue":"1"},"score":{"integerValue":"2"},"tags":{"arrayValue":{"values":[{"stringValue":"y"}]}},"when":{"timestampValue":"2024-06-01T00:00:00Z"}})"},
            {"c", R"({"name":{"stringValue":"Cid"},"order":{"integerValue":"2"},"score":{"doubleValue":"NaN"}})"},
            {"d", R"({"name":{"stringValue":"Dee"},"score":{"doubleValue":7}})"},
            {"e", R"({"name":{"stringValue":"Eve"},"order":{"stringValue":"4"}})"},
        };
        // The rows differ on purpose: "d" has no order, "e" has its order as text, "c" has a NaN
        // score and no tags, and "a" alone has an explicit null. The expected ids in queries_data
        // and the count of 5 in queryWithSelectAndCount follow from them, so a changed row means
        // recalculating those. A failure here stops Qt Test from running the other tests.
        for (const auto &row : rows)
            QCOMPARE(patch(QStringLiteral("q/") + row[0], row[1]).status, 200);
    }

    // Sends the same fields along both write paths and reads them back in three ways. Parsed
    // values are compared, not JSON text, because the server may spell a value differently from
    // the client. With NaN in the fixture, the comparison can succeed only if it treats NaN as
    // equal to itself, which plain double comparison does not.
    void typedRoundTrip()
    {
        // Covers the edges of each type: both int64 limits, the smallest positive double, a time
        // before 1970, a leap day, and an empty list and map without their inner "values" or
        // "fields" key. The int64 limits are sent as text because a JSON number read as a double
        // loses exactness above 2^53.
        const QByteArray fields = R"({
            "text":{"stringValue":"héllo 'quoted' 🎨"},
            "max":{"integerValue":"9223372036854775807"},
            "min":{"integerValue":"-9223372036854775808"},
            "numberAsInt":{"integerValue":12},
            "pi":{"doubleValue":3.141592653589793},
            "tiny":{"doubleValue":5e-324},
            "nan":{"doubleValue":"NaN"},
            "inf":{"doubleValue":"Infinity"},
            "ninf":{"doubleValue":"-Infinity"},
            "yes":{"booleanValue":true},
            "none":{"nullValue":null},
            "nanos":{"timestampValue":"2030-12-31T23:59:59.123456789Z"},
            "epoch":{"timestampValue":"1970-01-01T00:00:00Z"},
            "old":{"timestampValue":"1901-02-03T04:05:06.7Z"},
            "where":{"geoPointValue":{"latitude":-33.865,"longitude":151.2094}},
            "ref":{"referenceValue":"projects/lumora-local/databases/(default)/documents/q/a"},
            "raw":{"bytesValue":"AAEC/f7/"},
            "emptyList":{"arrayValue":{}},
            "emptyMap":{"mapValue":{}},
            "odd key.with dots":{"stringValue":"ok"},
            "nested":{"mapValue":{"fields":{"list":{"arrayValue":{"values":[{"integerValue":"1"},{"mapValue":{"fields":{"t":{"timestampValue":"2024-02-29T12:00:00.000001Z"}}}},{"doubleValue":-0.5}]}}}}}
        })";
        const auto sent = protocol::fieldsFromJson(QJsonDocument::fromJson(fields).object());
        // Guards the dereferences of sent below; a fixture that fails to parse ends the test here.
        QVERIFY(sent);

        const HttpReply written = patch("types/all", fields);
        QCOMPARE(written.status, 200);
        QVERIFY(fieldsOf(written.json()) == *sent);
        // The write reply was checked above; this separate read shows that the stored copy matches
        // too.
        const HttpReply read = get(docs() + "/types/all");
        QCOMPARE(read.status, 200);
        QVERIFY(fieldsOf(read.json()) == *sent);
        // Exactly as stored: int64 as text, timestamps to the microsecond.
        const QJsonObject f = read.json().value("fields").toObject();
        QCOMPARE(f.value("min").toObject().value("integerValue").toString(), QStringLiteral("-9223372036854775808"));
        // The client sent the bare number 12, and it comes back as the text "12", the same form as
        // the large integers.
        QCOMPARE(f.value("numberAsInt").toObject().value("integerValue").toString(), QStringLiteral("12"));
        // The extra digits are cut off, not rounded: .123456789 becomes .123456, where rounding
        // would give .123457.
        QCOMPARE(f.value("nanos").toObject().value("timestampValue").toString(), QStringLiteral("2030-12-31T23:59:59.123456Z"));
        QCOMPARE(f.value("nan").toObject().value("doubleValue").toString(), QStringLiteral("NaN"));

        // The same through commit, batchGet and runQuery.
        QCOMPARE(commit({QJsonObject{{"update", typedDocument(docName("types/viaCommit"), fields)}}}).status, 200);
        // batchGet takes full resource names in the body and wraps each existing document in
        // "found", hence the extra step before the fields are compared.
        const HttpReply batch = postJson(docs() + ":batchGet", {{"documents", QJsonArray{docName("types/viaCommit")}}});
        QCOMPARE(batch.status, 200);
        QVERIFY(fieldsOf(batch.jsonArray().at(0).toObject().value("found").toObject()) == *sent);
        const HttpReply query = runQuery({{"from", QJsonArray{QJsonObject{{"collectionId", "types"}}}}});
        // The two documents are types/all from the PATCH and types/viaCommit from the commit. Both
        // hold identical fields, so the loop needs no particular order, but another document
        // stored in "types" earlier would break the count.
        QCOMPARE(query.jsonArray().size(), 2);
        for (const QJsonValue &r : query.jsonArray())
            QVERIFY(fieldsOf(r.toObject().value("document").toObject()) == *sent);
    }

    // A single read of a missing document is an error, while batchGet succeeds as a whole and
    // reports the absence in its entry for that name.
    void missingDocument()
    {
        const HttpReply reply = get(docs() + "/types/nope");
        QCOMPARE(reply.status, 404);
        const QJsonObject error = reply.json().value("error").toObject();
        QCOMPARE(error.value("code").toInt(), 404);
        QCOMPARE(error.value("status").toString(), QStringLiteral("NOT_FOUND"));
        QVERIFY(!error.value("message").toString().isEmpty());

        const HttpReply batch = postJson(docs() + ":batchGet", {{"documents", QJsonArray{docName("types/nope"), docName("q/a")}}});
        QCOMPARE(batch.status, 200);
        const QJsonArray entries = batch.jsonArray();
        QCOMPARE(entries.size(), 2);
        // Entries are expected in the order of the request: the missing name first, then q/a.
        QCOMPARE(entries[0].toObject().value("missing").toString(), docName("types/nope"));
        QVERIFY(!entries[0].toObject().value("readTime").toString().isEmpty());
        const QJsonObject found = entries[1].toObject().value("found").toObject();
        QCOMPARE(found.value("name").toString(), docName("q/a"));
        QVERIFY(!found.value("updateTime").toString().isEmpty());

        // A collection with no documents answers with a bare object, with no "documents" key and
        // no page token, and not with an error.
        QCOMPARE(get(docs() + "/emptycollection").body, QByteArray("{}"));
    }

    // The page count is 25 divided by the size, rounded up: size 10 gives pages of 10, 10 and 5.
    // The row with exactly 25 checks that a full last page brings no token leading to an empty
    // extra page. Size 0 stands for leaving the parameter out, and the default must then hold all
    // 25.
    void paging_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("pages");
        QTest::newRow("10 of 25") << 10 << 3;
        QTest::newRow("exactly 25") << 25 << 1;
        QTest::newRow("1 of 25") << 1 << 25;
        QTest::newRow("default size") << 0 << 1;
    }
    void paging()
    {
        QFETCH(int, pageSize);
        QFETCH(int, pages);
        // This function runs once per data row, so the static flag keeps the 25 documents from
        // being written again for each page size.
        static bool seeded = false;
        if (!seeded) {
            QJsonArray writes;
            // The two-digit padding gives doc00 to doc24, so text order equals number order.
            // Without it doc10 would sort before doc2.
            for (int i = 0; i < 25; ++i)
                writes.append(QJsonObject{{"update", typedDocument(docName(QStringLiteral("paging/doc%1").arg(i, 2, 10, QLatin1Char('0'))),
                                                                   QStringLiteral(R"({"i":{"integerValue":"%1"}})").arg(i).toUtf8())}});
            QCOMPARE(commit(writes).status, 200);
            seeded = true;
        }
        QStringList seen;
        QString token;
        int count = 0;
        // Follows the tokens as a client would: each reply's token goes into the next request,
        // with the page size repeated, and an empty token ends the loop.
        do {
            QUrlQuery query;
            if (pageSize)
                query.addQueryItem("pageSize", QString::number(pageSize));
            if (!token.isEmpty())
                query.addQueryItem("pageToken", token);
            // Full encoding keeps the token valid as part of a URL.
            const HttpReply reply = get(docs() + "/paging?" + query.toString(QUrl::FullyEncoded));
            QCOMPARE(reply.status, 200);
            const QJsonArray documents = reply.json().value("documents").toArray();
            QVERIFY(pageSize == 0 || documents.size() <= pageSize);
            for (const QJsonValue &d : documents)
                seen.append(d.toObject().value("name").toString().section('/', -1));
            token = reply.json().value("nextPageToken").toString();
            ++count;
            // Stops a server that keeps returning tokens from looping forever. The longest
            // expected run is 25 pages, so 30 leaves some room.
            QVERIFY(count <= 30);
        } while (!token.isEmpty());
        QCOMPARE(count, pages);
        QCOMPARE(seen.size(), 25);
        QStringList sorted = seen;
        sorted.sort();
        // Compares against a sorted copy, so the order has to hold across page boundaries and not
        // just within a page.
        QCOMPARE(seen, sorted);
        QCOMPARE(seen.first(), QStringLiteral("doc00"));
    }

    // Each text goes into the URL unchanged. The two token rows fail at different stages: "!!!"
    // contains characters outside the base64 alphabet, while the other is well-formed base64 and
    // must still be refused.
    void pagingErrors_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("negative size") << "pageSize=-1";
        QTest::newRow("size text") << "pageSize=ten";
        QTest::newRow("bad token") << "pageToken=!!!";
        QTest::newRow("token without prefix") << "pageToken=YWJj";
        QTest::newRow("order by field") << "orderBy=i";
    }
    void pagingErrors()
    {
        QFETCH(QString, query);
        const HttpReply reply = get(docs() + "/paging?" + query);
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.json().value("error").toObject().value("status").toString(), QStringLiteral("INVALID_ARGUMENT"));
    }

    // Each row pairs a query on collection "q" with the ids it must return, in order. The expected
    // lists are worked out from the rows stored in initTestCase, and without an orderBy they are
    // in document name order.
    void queries_data()
    {
        QTest::addColumn<QJsonObject>("query");
        QTest::addColumn<QStringList>("ids");
        const QJsonArray from{QJsonObject{{"collectionId", "q"}}};
        // Adds the shared "from" clause, so each row states just what is special about it.
        auto q = [&](QJsonObject extra) {
            extra.insert("from", from);
            return extra;
        };
        auto order = [](const QString &field, const QString &dir = "ASCENDING") {
            return QJsonObject{{"field", QJsonObject{{"fieldPath", field}}}, {"direction", dir}};
        };
        const QJsonObject s = {{"stringValue", "Bob"}};
        QTest::newRow("all by name") << q({}) << QStringList{"a", "b", "c", "d", "e"};
        QTest::newRow("equal text") << q({{"where", fieldFilter("name", "EQUAL", s)}}) << QStringList{"b"};
        // Order is 1 in "b" and 2 in "c". The 3 in "a" is not below 3, "d" has no order, and the
        // text "4" in "e" is not compared with a number.
        QTest::newRow("less than int") << q({{"where", fieldFilter("order", "LESS_THAN", {{"integerValue", "3"}})}})
                                       << QStringList{"b", "c"};
        // The integer 2 in "b" equals the bound 2.0 although the types differ, and NaN in "c"
        // satisfies no range. The result follows document names; sorting by score would put "b"
        // before "a".
        QTest::newRow("int and double compare") << q({{"where", fieldFilter("score", "GREATER_THAN_OR_EQUAL", {{"doubleValue", 2.0}})}})
                                                << QStringList{"a", "b", "d"};
        QTest::newRow("range skips other types") << q({{"where", fieldFilter("order", "GREATER_THAN", {{"integerValue", "0"}})}})
                                                 << QStringList{"a", "b", "c"};
        // A value of another type counts as different, so the text "4" in "e" matches here
        // although the range filter above skips it. A missing field still doesn't match, which
        // leaves out "d".
        QTest::newRow("not equal skips missing") << q({{"where", fieldFilter("order", "NOT_EQUAL", {{"integerValue", "1"}})}})
                                                 << QStringList{"a", "c", "e"};
        QTest::newRow("array contains") << q({{"where", fieldFilter("tags", "ARRAY_CONTAINS", {{"stringValue", "x"}})}})
                                        << QStringList{"a"};
        QTest::newRow("in") << q({{"where", fieldFilter("name", "IN", {{"arrayValue", QJsonObject{{"values", QJsonArray{s, QJsonObject{{"stringValue", "Eve"}}}}}}})}})
                            << QStringList{"b", "e"};
        QTest::newRow("not in") << q({{"where", fieldFilter("name", "NOT_IN", {{"arrayValue", QJsonObject{{"values", QJsonArray{s}}}}})}})
                                << QStringList{"a", "c", "d", "e"};
        QTest::newRow("array contains any") << q({{"where", fieldFilter("tags", "ARRAY_CONTAINS_ANY", {{"arrayValue", QJsonObject{{"values", QJsonArray{QJsonObject{{"stringValue", "y"}}}}}}})}})
                                            << QStringList{"a", "b"};
        // The bound lies between the January time in "a" and the June time in "b"; the other
        // documents have no "when".
        QTest::newRow("timestamp range") << q({{"where", fieldFilter("when", "GREATER_THAN", {{"timestampValue", "2024-03-01T00:00:00Z"}})}})
                                         << QStringList{"b"};
        // Matches a stored null alone. The documents that lack "note" altogether are not treated
        // as null.
        QTest::newRow("is null") << q({{"where", QJsonObject{{"unaryFilter", QJsonObject{{"op", "IS_NULL"}, {"field", QJsonObject{{"fieldPath", "note"}}}}}}}})
                                 << QStringList{"a"};
        QTest::newRow("is nan") << q({{"where", QJsonObject{{"unaryFilter", QJsonObject{{"op", "IS_NAN"}, {"field", QJsonObject{{"fieldPath", "score"}}}}}}}})
                                << QStringList{"c"};
        // The first condition keeps "a" with 3 and "c" with 2. The second then drops "c", because
        // its score is NaN and so not less than 100.
        QTest::newRow("and") << q({{"where", QJsonObject{{"compositeFilter", QJsonObject{{"op", "AND"}, {"filters", QJsonArray{
                                    fieldFilter("order", "GREATER_THAN", {{"integerValue", "1"}}),
                                    fieldFilter("score", "LESS_THAN", {{"integerValue", "100"}})}}}}}}})
                             << QStringList{"a"};
        QTest::newRow("or") << q({{"where", QJsonObject{{"compositeFilter", QJsonObject{{"op", "OR"}, {"filters", QJsonArray{
                                   fieldFilter("name", "EQUAL", s), fieldFilter("name", "EQUAL", {{"stringValue", "Dee"}})}}}}}}})
                            << QStringList{"b", "d"};
        // Sorts 1, 2, 3 as "b", "c", "a", then places the text value of "e" after all numbers.
        // Sorting on a field also filters: "d" has no order and disappears.
        QTest::newRow("order by int, missing left out") << q({{"orderBy", QJsonArray{order("order")}}}) << QStringList{"b", "c", "a", "e"};
        // The limit applies after sorting, so the two kept are the top of the descending order:
        // the text value, then 3.
        QTest::newRow("order desc with limit") << q({{"orderBy", QJsonArray{order("order", "DESCENDING")}}, {"limit", 2}})
                                               << QStringList{"e", "a"};
        // The special path __name__ sorts by document name instead of by a stored field.
        QTest::newRow("name desc") << q({{"orderBy", QJsonArray{order("__name__", "DESCENDING")}}, {"limit", 2}})
                                   << QStringList{"e", "d"};
        QTest::newRow("offset") << q({{"offset", 3}}) << QStringList{"d", "e"};
        // With "before" false the start lies just after the cursor value, so "c" with order 2 is
        // excluded and the list begins at "a" with 3.
        QTest::newRow("start after cursor") << q({{"orderBy", QJsonArray{order("order")}},
                                                  {"startAt", QJsonObject{{"values", QJsonArray{QJsonObject{{"integerValue", "2"}}}}, {"before", false}}}})
                                            << QStringList{"a", "e"};
        // With "before" true the end lies just ahead of the cursor value, so "a" with order 3 is
        // excluded. Setting it to false would move the end past "a".
        QTest::newRow("end before cursor") << q({{"orderBy", QJsonArray{order("order")}},
                                                 {"endAt", QJsonObject{{"values", QJsonArray{QJsonObject{{"integerValue", "3"}}}}, {"before", true}}}})
                                           << QStringList{"b", "c"};
        QTest::newRow("no results") << q({{"where", fieldFilter("name", "EQUAL", {{"stringValue", "Zed"}})}}) << QStringList{};
    }
    void queries()
    {
        QFETCH(QJsonObject, query);
        QFETCH(QStringList, ids);
        const HttpReply reply = runQuery(query);
        QCOMPARE(reply.status, 200);
        QCOMPARE(idsOf(reply.jsonArray()), ids);
        if (ids.isEmpty()) {
            // No result still answers one element that carries the read time.
            QCOMPARE(reply.jsonArray().size(), 1);
            QVERIFY(reply.jsonArray().at(0).toObject().contains("readTime"));
        }
    }

    // Checks the two ways of asking for less than whole documents: a field selection and a count.
    void queryWithSelectAndCount()
    {
        const HttpReply selected = runQuery({{"from", QJsonArray{QJsonObject{{"collectionId", "q"}}}},
                                             {"select", QJsonObject{{"fields", QJsonArray{QJsonObject{{"fieldPath", "name"}}}}}},
                                             {"limit", 1}});
        QCOMPARE(selected.status, 200);
        const QJsonObject fields = selected.jsonArray().at(0).toObject().value("document").toObject().value("fields").toObject();
        // The first document, "a", is stored with six fields, so a single key shows that the
        // selection was applied.
        QCOMPARE(fields.keys(), QStringList{"name"});

        const HttpReply count = postJson(docs() + ":runAggregationQuery",
                                         {{"structuredAggregationQuery",
                                           QJsonObject{{"structuredQuery", QJsonObject{{"from", QJsonArray{QJsonObject{{"collectionId", "q"}}}}}},
                                                       {"aggregations", QJsonArray{QJsonObject{{"alias", "n"}, {"count", QJsonObject()}}}}}}});
        QCOMPARE(count.status, 200);
        // The total appears under the alias chosen in the request and, like other integers, as
        // text. All five rows count, including those with missing or oddly typed fields.
        QCOMPARE(count.jsonArray().at(0).toObject().value("result").toObject().value("aggregateFields").toObject()
                     .value("n").toObject().value("integerValue").toString(),
                 QStringLiteral("5"));
    }

    // Covers both sides of the "exists" precondition and then a mixed commit that succeeds. The
    // last part reuses atomic/new, which must still be absent after the failed attempt.
    void commitIsAtomic()
    {
        QCOMPARE(patch("atomic/existing", R"({"v":{"integerValue":"1"}})").status, 200);
        // The second write's precondition fails: the first must not be applied either.
        const HttpReply failed = commit({QJsonObject{{"update", typedDocument(docName("atomic/new"), R"({"v":{"integerValue":"2"}})")}},
                                         QJsonObject{{"update", typedDocument(docName("atomic/missing"), R"({})")},
                                                     {"currentDocument", QJsonObject{{"exists", true}}}}});
        QCOMPARE(failed.status, 404);
        QCOMPARE(failed.json().value("error").toObject().value("status").toString(), QStringLiteral("NOT_FOUND"));
        // This is the real proof of atomicity: the first write was valid by itself, yet it left
        // nothing behind.
        QCOMPARE(get(docs() + "/atomic/new").status, 404);

        // The opposite precondition: demanding absence of a document that exists is a conflict, so
        // it gives 409 and not 404.
        const HttpReply exists = commit({QJsonObject{{"update", typedDocument(docName("atomic/existing"), R"({})")},
                                                     {"currentDocument", QJsonObject{{"exists", false}}}}});
        QCOMPARE(exists.status, 409);
        QCOMPARE(exists.json().value("error").toObject().value("status").toString(), QStringLiteral("ALREADY_EXISTS"));

        const HttpReply ok = commit({QJsonObject{{"update", typedDocument(docName("atomic/new"), R"({"v":{"integerValue":"2"}})")}},
                                     QJsonObject{{"delete", docName("atomic/existing")}}});
        QCOMPARE(ok.status, 200);
        // One result per write, and a delete gets one as well.
        QCOMPARE(ok.json().value("writeResults").toArray().size(), 2);
        QVERIFY(!ok.json().value("commitTime").toString().isEmpty());
        QCOMPARE(get(docs() + "/atomic/existing").status, 404);
        QCOMPARE(get(docs() + "/atomic/new").status, 200);
    }

    void updateMask()
    {
        QCOMPARE(patch("masked/doc", R"({"a":{"integerValue":"1"},"b":{"stringValue":"keep"},
                 "m":{"mapValue":{"fields":{"x":{"integerValue":"1"},"y":{"integerValue":"2"}}}}})").status, 200);
        // In the mask and the document: set; in the mask only: removed; neither: kept.
        const HttpReply reply = commit({QJsonObject{
            {"update", typedDocument(docName("masked/doc"), R"({"a":{"integerValue":"10"},"m":{"mapValue":{"fields":{"z":{"integerValue":"3"}}}}})")},
            {"updateMask", QJsonObject{{"fieldPaths", QJsonArray{"a", "m.z", "m.x", "gone"}}}}}});
        QCOMPARE(reply.status, 200);
        // Traced through the mask: "a" goes from 1 to 10, m.z is added, m.x is removed because the
        // update lacks it, and "gone" has no effect as it exists on neither side. Both "b" and m.y
        // stay because no mask path names them, so a mask on a nested path leaves its sibling keys
        // alone.
        const auto fields = protocol::fieldsFromJson(get(docs() + "/masked/doc").json().value("fields"));
        const auto expected = protocol::fieldsFromJson(QJsonDocument::fromJson(R"({"a":{"integerValue":"10"},"b":{"stringValue":"keep"},
            "m":{"mapValue":{"fields":{"y":{"integerValue":"2"},"z":{"integerValue":"3"}}}}})").object());
        QVERIFY(fields && expected);
        QVERIFY(*fields == *expected);

        // PATCH with updateMask.fieldPaths in the query behaves the same; a quoted path names an odd key.
        QCOMPARE(patch("masked/doc", R"({"odd.key":{"booleanValue":true}})", "?updateMask.fieldPaths=%60odd.key%60").status, 200);
        // The encoded backticks make odd.key a single key; unquoted, the dot would mean key "key"
        // inside a map "odd". Finding "b" again shows that the masked PATCH did not replace the
        // document.
        const QJsonObject after = get(docs() + "/masked/doc").json().value("fields").toObject();
        QVERIFY(after.contains("odd.key"));
        QVERIFY(after.contains("b"));
        // Without a mask the document is replaced.
        QCOMPARE(patch("masked/doc", R"({"only":{"nullValue":null}})").status, 200);
        // A field that holds null still exists, so its key is listed while all the earlier fields
        // are gone.
        QCOMPARE(get(docs() + "/masked/doc").json().value("fields").toObject().keys(), QStringList{"only"});
    }

    // Follows one document through create, update, refused writes and delete, then creates another
    // by POST.
    void patchDeleteAndTimes()
    {
        const HttpReply created = patch("times/doc", R"({"v":{"integerValue":"1"}})");
        QCOMPARE(created.status, 200);
        // Separates the two writes in time, so that the strict comparison of update times below
        // can't meet two equal stamps.
        QTest::qWait(5);
        const HttpReply updated = patch("times/doc", R"({"v":{"integerValue":"2"}})");
        QCOMPARE(updated.json().value("createTime"), created.json().value("createTime"));
        // Comparing as text works because timestamps written year first, in one layout, sort
        // alphabetically in time order.
        QVERIFY(updated.json().value("updateTime").toString() > created.json().value("updateTime").toString());

        // Here the precondition travels in the URL instead of the body, with the same outcomes as
        // in commitIsAtomic: 409 for a document that exists and 404 for one that doesn't.
        QCOMPARE(patch("times/doc", R"({})", "?currentDocument.exists=false").status, 409);
        QCOMPARE(patch("times/other", R"({})", "?currentDocument.exists=true").status, 404);
        const HttpReply removed = http("DELETE", docs() + "/times/doc", {}, admin());
        QCOMPARE(removed.status, 200);
        QCOMPARE(removed.body, QByteArray("{}"));
        QCOMPARE(get(docs() + "/times/doc").status, 404);

        // A create at a collection path with a chosen id, refused when the id is taken.
        const QByteArray body = QJsonDocument(typedDocument({}, R"({"v":{"integerValue":"5"}})")).toJson();
        QCOMPARE(http("POST", docs() + "/times?documentId=made", body, admin()).status, 200);
        QCOMPARE(http("POST", docs() + "/times?documentId=made", body, admin()).status, 409);
    }

    // Separates two kinds of refusal: 403 when the caller is anonymous or a valid user without
    // admin rights, and 401 when credentials were presented but not accepted.
    void writesNeedAdmin_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        QTest::newRow("none") << QByteArray() << 403;
        QTest::newRow("signed-in user") << QByteArray("Bearer " + idToken("user1")) << 403;
        QTest::newRow("wrong admin token") << QByteArray("Bearer not-the-admin-token") << 401;
        QTest::newRow("forged token") << QByteArray("Bearer " + idToken("user1", {}, "other-secret-0123456789")) << 401;
        // The expiry of 1000 is counted in seconds from 1970, so it is long past, while the
        // signing secret is the usual one. That leaves the expiry as the reason for refusal.
        QTest::newRow("expired token") << QByteArray("Bearer " + idToken("user1", {{"exp", 1000}, {"iat", 10}})) << 401;
        // Carries the real admin token, so the refusal comes from the Basic scheme and not from a
        // wrong secret.
        QTest::newRow("basic auth") << QByteArray("Basic " + kAdminToken.toBase64()) << 401;
    }
    void writesNeedAdmin()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        // For the "none" row no header is added at all, which is different from sending an empty
        // one.
        Headers auth;
        if (!authorization.isEmpty())
            auth.append({"Authorization", authorization});
        const QByteArray doc = QJsonDocument(typedDocument({}, R"({"v":{"integerValue":"9"}})")).toJson();
        const QString target = docs() + "/q/a";
        const QByteArray before = get(target).body;
        // Covers four ways to write: PATCH, DELETE, commit and POST. Building the list sends all
        // four requests before the first status is checked.
        const QList<HttpReply> replies{
            http("PATCH", target, doc, auth),
            http("DELETE", target, {}, auth),
            commit({QJsonObject{{"delete", docName("q/a")}}}, auth),
            http("POST", docs() + "/q?documentId=zz", doc, auth),
        };
        for (const HttpReply &r : replies) {
            QCOMPARE(r.status, status);
            QCOMPARE(r.json().value("error").toObject().value("status").toString(),
                     status == 403 ? QStringLiteral("PERMISSION_DENIED") : QStringLiteral("UNAUTHENTICATED"));
        }
        // Comparing the raw body also catches a write that was refused in its status but still
        // changed the fields or the update time.
        QCOMPARE(get(target).body, before);
        QCOMPARE(get(docs() + "/q/zz").status, 404);
    }

    // The placeholder is expanded when a document is read, and just at the start of a string: "x
    // {media}/y" comes back as it was stored. Strings inside lists are expanded too.
    void mediaPlaceholders()
    {
        QCOMPARE(patch("media/doc", R"({"coverUrl":{"stringValue":"{media}/cover.jpg"},"other":{"stringValue":"x {media}/y"},
                 "list":{"arrayValue":{"values":[{"stringValue":"{media}/a.jpg"}]}}})").status, 200);
        const QJsonObject fields = get(docs() + "/media/doc").json().value("fields").toObject();
        QCOMPARE(fields.value("coverUrl").toObject().value("stringValue").toString(), m_server.baseUrl() + "/media/cover.jpg");
        QCOMPARE(fields.value("other").toObject().value("stringValue").toString(), QStringLiteral("x {media}/y"));
        QCOMPARE(fields.value("list").toObject().value("arrayValue").toObject().value("values").toArray().at(0).toObject()
                     .value("stringValue").toString(),
                 m_server.baseUrl() + "/media/a.jpg");
        // The address is the one the client used.
        const HttpReply viaHost = rawRequest(m_server.port(), "GET /v1/projects/lumora-local/databases/(default)/documents/media/doc HTTP/1.1\r\n"
                                                              "Host: phone.local:9000\r\nConnection: close\r\n\r\n");
        // The raw request was sent to the same port with a different Host header, so the address
        // in the body has to come from the request and not from a fixed setting.
        QCOMPARE(viaHost.status, 200);
        QVERIFY(viaHost.body.contains("\"http://phone.local:9000/media/cover.jpg\""));
        // The store keeps the placeholder: an export shows it unchanged.
        QString exported;
        // The command must also exit with 0; its text is collected in exported for the check
        // below.
        QCOMPARE(m_server.runCommand("export", {}, &exported), 0);
        QVERIFY(exported.contains("{media}/cover.jpg"));
    }

    // Loads the bundle through the seed command and then reads it back as an app would, collecting
    // picture addresses from templates and events along the way so that each distinct one can be
    // fetched at the end.
    void demoBundle()
    {
        const QString bundle = testpaths::sourceDir() + "/resources/demo-bundle.json";
        QString output;
        QVERIFY2(m_server.seed(bundle, &output), qPrintable(output));
        const QJsonObject app = get(docs() + "/config/app").json().value("fields").toObject();
        // Comparing the whole typed object checks the type together with the value: a text "false"
        // would not pass.
        QCOMPARE(app.value("maintenance").toObject(), QJsonObject({{"booleanValue", false}}));
        QCOMPARE(app.value("minIosBuild").toObject(), QJsonObject({{"integerValue", "0"}}));
        QCOMPARE(app.value("faceSwapEnabled").toObject(), QJsonObject({{"booleanValue", true}}));

        const QJsonArray categories = get(docs() + "/config/catalog").json().value("fields").toObject().value("categories")
                                          .toObject().value("arrayValue").toObject().value("values").toArray();
        QStringList categoryIds;
        for (const QJsonValue &c : categories) {
            const QJsonObject f = c.toObject().value("mapValue").toObject().value("fields").toObject();
            categoryIds.append(f.value("id").toObject().value("stringValue").toString());
            QVERIFY(!f.value("icon").toObject().value("stringValue").toString().isEmpty());
            const QJsonObject i18n = f.value("i18n").toObject().value("mapValue").toObject().value("fields").toObject();
            // A category's translation is a plain string per language, unlike templates and
            // events, whose translations are maps and are checked by verifyLocalized.
            for (const QString &language : kCatalogLanguages)
                QVERIFY2(!i18n.value(language).toObject().value("stringValue").toString().isEmpty(),
                         qPrintable(categoryIds.last() + ": " + language));
        }
        // The order of the categories is part of the check. The extra parentheses keep the macro
        // from splitting the list at its commas.
        QCOMPARE(categoryIds, (QStringList{"Trending", "Toys & Figures", "Art Styles", "Portraits", "Fun", "Couples & Family", "Photo Tools"}));

        // Reads a single page and follows no token, so a catalog of more than 100 templates would
        // need a paging loop here.
        const QJsonArray templates = get(docs() + "/templates?pageSize=100").json().value("documents").toArray();
        QVERIFY(templates.size() >= 24);
        QSet<QString> usedCategories;
        int tools = 0, upscale = 0, twoPhotos = 0, threePhotos = 0, countryLimited = 0, withTimestamp = 0;
        QSet<QString> covers;
        for (const QJsonValue &t : templates) {
            const QJsonObject f = t.toObject().value("fields").toObject();
            const QString category = f.value("category").toObject().value("stringValue").toString();
            usedCategories.insert(category);
            // Adding a comparison counts 1 when it is true and 0 otherwise; the counters below
            // work the same way.
            tools += category == "Photo Tools";
            upscale += f.value("kind").toObject().value("stringValue").toString() == "upscale";
            const int inputs = f.value("inputs").toObject().value("arrayValue").toObject().value("values").toArray().size();
            twoPhotos += inputs == 2;
            threePhotos += inputs == 3;
            countryLimited += f.contains("countries");
            // Either timestamp is enough, and a template that has both still counts once.
            withTimestamp += f.value("newUntil").toObject().contains("timestampValue") || f.value("trendingUntil").toObject().contains("timestampValue");
            QVERIFY(f.value("order").toObject().contains("integerValue"));
            covers.insert(f.value("coverUrl").toObject().value("stringValue").toString());
            verifyLocalized(t.toObject().value("name").toString(), f, inputs);
        }
        // Seven distinct names, as many as the category list above, so no category may be left
        // without a template.
        QCOMPARE(usedCategories.size(), 7);
        QVERIFY(tools >= 4);
        QVERIFY(upscale >= 1);
        QVERIFY(twoPhotos >= 1);
        QVERIFY(threePhotos >= 1);
        // The bundle's country-limited template needs a model, so the local provider leaves it out.
        QFile file(bundle);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is read only when no served template has the field; the search of its raw text
        // then shows that the bundle itself still contains one.
        QVERIFY(countryLimited >= 1 || file.readAll().contains("\"countries\""));
        QVERIFY(withTimestamp >= 2);

        // No page size is needed, since the paging test shows that a default page holds at least
        // 25 documents.
        const QJsonArray events = get(docs() + "/events").json().value("documents").toArray();
        QCOMPARE(events.size(), 3);
        int withoutTemplate = 0;
        for (const QJsonValue &e : events) {
            const QJsonObject f = e.toObject().value("fields").toObject();
            withoutTemplate += !f.contains("templateId");
            covers.insert(f.value("bannerUrl").toObject().value("stringValue").toString());
            // Events take no photos, so the expected number of labels is 0.
            verifyLocalized(e.toObject().value("name").toString(), f, 0);
        }
        QCOMPARE(withoutTemplate, 1);
        // Every picture the catalog names is served, as a small JPEG.
        for (const QString &url : covers) {
            // An event or template without a picture puts an empty string into the set and fails
            // here. So does a placeholder that was not expanded to the server's address.
            QVERIFY2(url.startsWith(m_server.baseUrl() + "/media/"), qPrintable(url));
            const HttpReply picture = get(url);
            QCOMPARE(picture.status, 200);
            QCOMPARE(picture.header("content-type"), QByteArray("image/jpeg"));
            // A JPEG file starts with the bytes FF D8, so this checks the content itself and not
            // just the declared type.
            QVERIFY(picture.body.startsWith("\xff\xd8"));
            QVERIFY(picture.body.size() <= 60 * 1024);
        }

        // Seeding again changes nothing.
        const QString updateTime = get(docs() + "/templates/enhance").json().value("updateTime").toString();
        QVERIFY(m_server.seed(bundle, &output));
        QVERIFY2(output.contains("0 documents written"), qPrintable(output));
        // An unchanged update time confirms from the store what the command's output claims: the
        // existing document was not rewritten.
        QCOMPARE(get(docs() + "/templates/enhance").json().value("updateTime").toString(), updateTime);
    }
};

// Since the Q_OBJECT class is defined in this source file and not in a header, its generated moc
// code has to be included after the class.
LUMORA_TEST_MAIN(ServerDocumentsTest)
#include "tst_server_documents.moc"
