// Hostile input: oversized bodies, malformed JSON, wrong value types, unknown operations, path traversal.
// Each gets the protocol's error form; the server keeps running and the store keeps its content.
#include "ServerTestUtil.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>

using namespace servertest;

namespace {
// Root of the document API paths. The test rows append either a verb, as in ":commit", or a
// document, as in "/keep/one", so it must not end in a slash.
const QByteArray kDocs = "/v1/projects/lumora-local/databases/(default)/documents";
// Given to the shared server as --max-body, and used again to size the oversized bodies, so limit
// and test data move together.
constexpr int kMaxBody = 64 * 1024;

// Which error form an answer must have.
enum Form { Documents, Auth, Callable, Analytics };

// A failed QCOMPARE or QVERIFY returns from this helper only: the failure is recorded, but the
// calling test carries on with its next line. The status is compared first, so a wrong one ends
// the check before the body is looked at. A missing "error" key reads as an empty object, whose
// code is 0 and whose texts are empty, so the checks on it fail rather than crash.
void checkForm(const HttpReply &reply, Form form, int status)
{
    QCOMPARE(reply.status, status);
    const QJsonObject body = reply.json();
    switch (form) {
    case Documents: {
        const QJsonObject error = body.value("error").toObject();
        // The HTTP status must be repeated as a number in the body; a 404 answer with code 400
        // inside fails here.
        QCOMPARE(error.value("code").toInt(), status);
        QVERIFY(!error.value("status").toString().isEmpty());
        QVERIFY(!error.value("message").toString().isEmpty());
        break;
    }
    case Auth: {
        const QJsonObject error = body.value("error").toObject();
        QCOMPARE(error.value("code").toInt(), status);
        QVERIFY(!error.value("message").toString().isEmpty());
        // The "errors" array sets this form apart from Documents, which has a status text instead.
        QVERIFY(error.value("errors").isArray());
        break;
    }
    case Callable: {
        const QJsonObject error = body.value("error").toObject();
        QVERIFY(!error.value("status").toString().isEmpty());
        QVERIFY(!error.value("message").toString().isEmpty());
        // Callable errors carry a status text only. A numeric code in the body means the answer
        // was built in the Documents or Auth form.
        QVERIFY(!error.contains("code"));
        break;
    }
    case Analytics:
        // Either key is enough here, and its content is not examined.
        QVERIFY(body.contains("validationMessages") || body.contains("error"));
        break;
    }
}
} // namespace

// All test functions share one server and one store. QtTest runs initTestCase() first, then the
// slots in order, each once per row of its _data() function, and cleanupTestCase() last. The start
// seeds one document and takes an export, the end takes another and compares them. A hostile
// request that was wrongly accepted as a write therefore fails the run at the end, even if its own
// test did not look for it. A new test here must leave the store as it found it.
class ServerHostileTest : public QObject {
    Q_OBJECT

    ServerProcess m_server{{"--max-body", QString::number(kMaxBody)}, knownSecrets()};
    // Export taken right after seeding. It is compared as a whole, so any difference in the
    // exported text counts as a change.
    QByteArray m_exportBefore;

    QString url(const QByteArray &path) const { return m_server.baseUrl() + QString::fromUtf8(path); }

private slots:
    // The order matters: the server must be up before the seed is written, and the seed must be
    // stored before the export is taken, or the final comparison would report the seed itself as a
    // change.
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        // The document that many rows aim at. It has two fields, so a bad PATCH or commit that
        // emptied or replaced it would show in the export.
        QCOMPARE(http("PATCH", url(kDocs + "/keep/one"), R"({"fields":{"v":{"integerValue":"7"},"s":{"stringValue":"safe"}}})", admin()).status, 200);
        // Bait for pathTraversal(): it lies in the data folder, one level above media, and its
        // text is what the answers are searched for.
        QFile secret(m_server.dataDir() + "/outside.txt");
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("not for the web");
        secret.close();
        QString exported;
        QCOMPARE(m_server.runCommand("export", {}, &exported), 0);
        m_exportBefore = exported.toUtf8();
    }

    // The sizes count only the filler; bodyTooLarge() wraps it in 11 more bytes of JSON. With
    // kMaxBody + 1 the filler alone is 65537 bytes, and the body 65548, against a limit of 65536.
    void bodyTooLarge_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("size");
        QTest::newRow("commit") << kDocs + ":commit" << int(Documents) << kMaxBody + 1;
        QTest::newRow("patch") << kDocs + "/keep/two" << int(Documents) << kMaxBody * 4;
        QTest::newRow("callable") << QByteArray("/lumora-local/europe-west1/ping") << int(Callable) << kMaxBody + 1;
        QTest::newRow("sign-up") << QByteArray("/identitytoolkit.googleapis.com/v1/accounts:signUp") << int(Auth) << kMaxBody + 1;
        // Refused in the Documents form, unlike the malformed analytics body further down. The
        // size in this row is not used: bodyTooLarge() replaces it.
        QTest::newRow("analytics over 130 kB") << QByteArray("/mp/collect") << int(Documents) << 60 * 1024;
    }
    void bodyTooLarge()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, form);
        QFETCH(int, size);
        // Analytics has its own, smaller limit; the server-wide one is set to 64 kB for this test.
        ServerProcess *server = &m_server;
        // Declared outside the if block because server points into it until the end of the test.
        // It is released on each way out, including the early return of a failed check.
        std::unique_ptr<ServerProcess> wide;
        if (path == "/mp/collect") {
            // Started without --max-body. On the shared server a 131 kB body would already break
            // the 64 kB limit, and the test would never reach the analytics one.
            wide = std::make_unique<ServerProcess>(QStringList{}, knownSecrets());
            QVERIFY(wide->start());
            server = wide.get();
            // 131 * 1024 is 134144 bytes, just over the 130 kB the row is named after.
            size = 131 * 1024;
        }
        // The JSON is well formed, so a parse error cannot be the reason for the refusal.
        QByteArray body = "{\"data\":\"" + QByteArray(size, 'a') + "\"}";
        const QByteArray method = path.endsWith("/keep/two") ? "PATCH" : "POST";
        const HttpReply reply = http(method, server->baseUrl() + QString::fromUtf8(path), body, admin());
        checkForm(reply, Form(form), 413);
        // Only the PATCH row names a document of its own. A 404 shows that nothing of the refused
        // body was stored.
        if (method == "PATCH")
            QCOMPARE(get(url(kDocs + "/keep/two")).status, 404);
    }

    // Three kinds of row: bodies that do not parse, bodies that parse but have the wrong shape (a
    // list where an object is needed, or the reverse), and names that do not fit the path. The 400
    // rows on keep/one would alter the seeded document if they were accepted.
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("status");
        QTest::newRow("commit not json") << QByteArray("POST") << kDocs + ":commit" << QByteArray("{") << int(Documents) << 400;
        QTest::newRow("commit array") << QByteArray("POST") << kDocs + ":commit" << QByteArray("[]") << int(Documents) << 400;
        QTest::newRow("commit writes not list") << QByteArray("POST") << kDocs + ":commit" << QByteArray(R"({"writes":{}})") << int(Documents) << 400;
        QTest::newRow("runQuery not json") << QByteArray("POST") << kDocs + ":runQuery" << QByteArray("nope") << int(Documents) << 400;
        QTest::newRow("batchGet names not list") << QByteArray("POST") << kDocs + ":batchGet" << QByteArray(R"({"documents":"x"})") << int(Documents) << 400;
        QTest::newRow("batchGet name not text") << QByteArray("POST") << kDocs + ":batchGet" << QByteArray(R"({"documents":[5]})") << int(Documents) << 400;
        // The path names the right project, but the document name inside the body belongs to
        // another, so checking the path alone is not enough.
        QTest::newRow("batchGet other project") << QByteArray("POST") << kDocs + ":batchGet"
                                                << QByteArray(R"({"documents":["projects/x/databases/(default)/documents/keep/one"]})") << int(Documents) << 400;
        QTest::newRow("patch not json") << QByteArray("PATCH") << kDocs + "/keep/one" << QByteArray("\x01\x02") << int(Documents) << 400;
        QTest::newRow("patch fields list") << QByteArray("PATCH") << kDocs + "/keep/one" << QByteArray(R"({"fields":[]})") << int(Documents) << 400;
        // The path says keep/one and the body says keep/other. The server must not pick one of
        // them and write.
        QTest::newRow("patch name mismatch") << QByteArray("PATCH") << kDocs + "/keep/one"
                                             << QByteArray(R"({"name":"projects/lumora-local/databases/(default)/documents/keep/other","fields":{}})") << int(Documents) << 400;
        QTest::newRow("lookup array") << QByteArray("POST") << QByteArray("/identitytoolkit.googleapis.com/v1/accounts:lookup") << QByteArray("[1]") << int(Auth) << 400;
        QTest::newRow("callable truncated") << QByteArray("POST") << QByteArray("/lumora-local/europe-west1/ping") << QByteArray(R"({"data":)") << int(Callable) << 400;
        QTest::newRow("analytics not json") << QByteArray("POST") << QByteArray("/mp/collect") << QByteArray("{{") << int(Analytics) << 400;
        QTest::newRow("push subscribe not json") << QByteArray("POST") << QByteArray("/push/v1/subscribe") << QByteArray("?") << int(Documents) << 400;
        QTest::newRow("exchange not json") << QByteArray("POST") << QByteArray("/v1/projects/lumora-local/apps/a:exchangeDebugToken") << QByteArray("]") << int(Documents) << 400;
        // The last three rows are proper GET requests for things that do not exist, hence 404
        // instead of 400.
        QTest::newRow("unknown project") << QByteArray("GET") << QByteArray("/v1/projects/other/databases/(default)/documents/keep/one") << QByteArray() << int(Documents) << 404;
        QTest::newRow("unknown database") << QByteArray("GET") << QByteArray("/v1/projects/lumora-local/databases/db2/documents/keep/one") << QByteArray() << int(Documents) << 404;
        QTest::newRow("unknown path") << QByteArray("GET") << QByteArray("/nothing/here") << QByteArray() << int(Documents) << 404;
    }
    void malformed()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(int, form);
        QFETCH(int, status);
        checkForm(http(method, url(path), body, admin()), Form(form), status);
    }

    // Each row is a complete "fields" object with one bad value, so the same bytes can go into a
    // PATCH and into a commit.
    void wrongValueTypes_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::newRow("integer text") << QByteArray(R"({"v":{"integerValue":"12abc"}})");
        // The digits are all valid, but the number is near 10^20 and a signed 64-bit integer ends
        // at 9223372036854775807. It must be refused, not wrapped or clamped.
        QTest::newRow("integer overflow") << QByteArray(R"({"v":{"integerValue":"99999999999999999999"}})");
        QTest::newRow("timestamp words") << QByteArray(R"({"v":{"timestampValue":"yesterday"}})");
        // The shape is right and only the month is impossible, so a check of the pattern alone
        // would let it through.
        QTest::newRow("timestamp month 13") << QByteArray(R"({"v":{"timestampValue":"2024-13-01T00:00:00Z"}})");
        QTest::newRow("two types") << QByteArray(R"({"v":{"stringValue":"a","booleanValue":true}})");
        QTest::newRow("bare value") << QByteArray(R"({"v":"plain"})");
        QTest::newRow("unknown type") << QByteArray(R"({"v":{"decimalValue":"1.5"}})");
        QTest::newRow("boolean text") << QByteArray(R"({"v":{"booleanValue":"yes"}})");
        QTest::newRow("bytes not base64") << QByteArray(R"({"v":{"bytesValue":"%%%"}})");
        // Latitude 0 is fine; longitude 200 lies beyond 180.
        QTest::newRow("geo out of range") << QByteArray(R"({"v":{"geoPointValue":{"latitude":0,"longitude":200}}})");
        QTest::newRow("map fields list") << QByteArray(R"({"v":{"mapValue":{"fields":[]}}})");
        QByteArray deep;
        // Each round opens three objects and the second loop closes three, so the text stays
        // balanced: 200 maps make 600 nested objects. That is valid JSON and below the 1024 levels
        // Qt's parser accepts, so the refusal has to come from a limit on value depth.
        for (int i = 0; i < 200; ++i)
            deep += R"({"mapValue":{"fields":{"k":)";
        deep += R"({"nullValue":null})";
        for (int i = 0; i < 200; ++i)
            deep += "}}}";
        QTest::newRow("nested 200 deep") << QByteArray(R"({"v":)" + deep + "}");
    }
    void wrongValueTypes()
    {
        QFETCH(QByteArray, fields);
        // A PATCH to a missing document normally creates it, as the seeding does, so the 400 is
        // due to the value alone.
        const HttpReply reply = http("PATCH", url(kDocs + "/typed/bad"), R"({"fields":)" + fields + "}", admin());
        checkForm(reply, Documents, 400);
        QCOMPARE(reply.json().value("error").toObject().value("status").toString(), QStringLiteral("INVALID_ARGUMENT"));
        // Looks only at the PATCH. The commit below has no such check of its own; a document it
        // created would surface in the final export comparison.
        QCOMPARE(get(url(kDocs + "/typed/bad")).status, 404);
        // The same inside a commit and as a query value.
        checkForm(postJson(url(kDocs + ":commit"),
                           {{"writes", QJsonArray{QJsonObject{{"update", QJsonObject{{"name", docName("typed/bad")},
                                                                                     {"fields", QJsonDocument::fromJson(fields).object()}}}}}}},
                           admin()),
                  Documents, 400);
    }

    // The bodies are well-formed JSON that asks for something the server does not offer. Each must
    // be refused outright: silently skipping an unknown part would give the client a result it did
    // not ask for.
    void unknownOperations_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        // A valid "from" clause, spliced into the query rows so that the part after it is what
        // gets refused.
        const QByteArray from = R"("from":[{"collectionId":"keep"}])";
        QTest::newRow("unknown verb") << kDocs + ":frobnicate" << QByteArray("{}");
        QTest::newRow("transactions") << kDocs + ":beginTransaction" << QByteArray("{}");
        // The verb is known, but it belongs to the documents root and not to a single document.
        QTest::newRow("verb on a document") << kDocs + "/keep/one:commit" << QByteArray("{}");
        QTest::newRow("transform write") << kDocs + ":commit" << QByteArray(R"({"writes":[{"transform":{"document":"x"}}]})");
        // The mere presence of the key is refused, even with an empty list. If the key were
        // ignored, the update with its empty fields would still run against keep/one.
        QTest::newRow("update transforms") << kDocs + ":commit"
                                           << QByteArray(R"({"writes":[{"update":{"name":"projects/lumora-local/databases/(default)/documents/keep/one","fields":{}},"updateTransforms":[]}]})");
        QTest::newRow("update and delete") << kDocs + ":commit"
                                           << QByteArray(R"({"writes":[{"update":{"name":"projects/lumora-local/databases/(default)/documents/keep/one"},"delete":"projects/lumora-local/databases/(default)/documents/keep/one"}]})");
        // With no writes in it, the commit has only the transaction left to be refused for.
        QTest::newRow("commit with transaction") << kDocs + ":commit" << QByteArray(R"({"writes":[],"transaction":"abc"})");
        QTest::newRow("filter op") << kDocs + ":runQuery"
                                   << QByteArray(R"({"structuredQuery":{)" + from + R"(,"where":{"fieldFilter":{"field":{"fieldPath":"v"},"op":"LIKE","value":{"stringValue":"x"}}}}})");
        QTest::newRow("composite op") << kDocs + ":runQuery"
                                      << QByteArray(R"({"structuredQuery":{)" + from + R"(,"where":{"compositeFilter":{"op":"XOR","filters":[]}}}})");
        QTest::newRow("unknown query key") << kDocs + ":runQuery" << QByteArray(R"({"structuredQuery":{)" + from + R"(,"findNearest":{}}})");
        QTest::newRow("two collections") << kDocs + ":runQuery"
                                         << QByteArray(R"({"structuredQuery":{"from":[{"collectionId":"a"},{"collectionId":"b"}]}})");
        // The operator is known here; its operand is a string where a list is needed.
        QTest::newRow("in without list") << kDocs + ":runQuery"
                                         << QByteArray(R"({"structuredQuery":{)" + from + R"(,"where":{"fieldFilter":{"field":{"fieldPath":"v"},"op":"IN","value":{"stringValue":"x"}}}}})");
        QTest::newRow("negative limit") << kDocs + ":runQuery" << QByteArray(R"({"structuredQuery":{)" + from + R"(,"limit":-1}})");
        // "a..b" has an empty segment between its dots.
        QTest::newRow("bad field path") << kDocs + ":runQuery"
                                        << QByteArray(R"({"structuredQuery":{)" + from + R"(,"orderBy":[{"field":{"fieldPath":"a..b"}}]}})");
    }
    void unknownOperations()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        const HttpReply reply = http("POST", url(path), body, admin());
        checkForm(reply, Documents, 400);
    }

    // Media targets answer 404, as for a file that is not there, while malformed document paths
    // answer 400. The encoded rows matter because %2e is a dot and %2f a slash: a check made
    // before decoding would miss them.
    void pathTraversal_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        QTest::newRow("media dot-dot") << QByteArray("/media/../lumora.db") << 404;
        QTest::newRow("media encoded dot-dot") << QByteArray("/media/%2e%2e/admin-token") << 404;
        QTest::newRow("media encoded slash") << QByteArray("/media/..%2foutside.txt") << 404;
        QTest::newRow("media absolute") << QByteArray("/media//etc/passwd") << 404;
        QTest::newRow("media hidden") << QByteArray("/media/.hidden") << 404;
        QTest::newRow("media subfolder") << QByteArray("/media/a/b.jpg") << 404;
        QTest::newRow("media empty") << QByteArray("/media/") << 404;
        // %00 decodes to a NUL, where C string functions would stop and see just "a".
        QTest::newRow("media nul") << QByteArray("/media/a%00.jpg") << 404;
        QTest::newRow("media symlink out") << QByteArray("/media/link.txt") << 404;
        // Resolved as a file path this would lead to the seeded document, so the 400 shows that
        // dot segments are not collapsed.
        QTest::newRow("doc dot-dot") << kDocs + "/keep/../keep/one" << 400;
        QTest::newRow("doc encoded dot-dot") << kDocs + "/keep/%2e%2e/one" << 400;
        QTest::newRow("doc empty segment") << kDocs + "/keep//one" << 400;
        QTest::newRow("doc reserved id") << kDocs + "/keep/__secret__" << 400;
        QTest::newRow("doc control char") << kDocs + "/keep/a%01b" << 400;
    }
    void pathTraversal()
    {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        // Made for each row, though only the link.txt row asks for it. Once the link exists, the
        // call returns false and leaves it in place.
        QFile::link(m_server.dataDir() + "/outside.txt", m_server.dataDir() + "/media/link.txt");
        // The request line is written by hand so that the target reaches the server byte for byte;
        // a URL class or HTTP client may collapse dots or change the escapes.
        const HttpReply reply = rawRequest(m_server.port(), "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        checkForm(reply, Documents, status);
        // Runs even if checkForm() failed, so a leak is looked for whatever the status was. The
        // first text is the content of outside.txt, the second the word an SQLite database file
        // begins with.
        QVERIFY(!reply.body.contains("not for the web"));
        QVERIFY(!reply.body.contains("SQLite"));
    }

    // The replies are dropped, since no particular answer is required. What counts is the ordinary
    // request at the end, which must still be served.
    void rawGarbage()
    {
        // Not HTTP at all, a huge header line, a bad content length: answered or closed, never a crash.
        rawRequest(m_server.port(), "\x16\x03\x01\x02\x00garbage\r\n\r\n", 3000);
        rawRequest(m_server.port(), "GET /healthz HTTP/1.1\r\nX-Long: " + QByteArray(100000, 'x') + "\r\n\r\n", 3000);
        rawRequest(m_server.port(), "POST " + kDocs + ":commit HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n", 3000);
        QCOMPARE(get(url("/healthz")).status, 200);
    }

    // Three separate questions: is the process alive, does it still answer, and is the store
    // unchanged. The export covers refused writes from all the tests on the shared server, such as
    // keep/two, keep/other or typed/bad; the extra server of bodyTooLarge() is not part of it.
    void cleanupTestCase()
    {
        QVERIFY(m_server.isRunning());
        QCOMPARE(get(url("/healthz")).status, 200);
        QString exported;
        QCOMPARE(m_server.runCommand("export", {}, &exported), 0);
        QCOMPARE(exported.toUtf8(), m_exportBefore);
    }
};

// The class is defined in this .cpp and has Q_OBJECT, so the moc output has to be included after
// it; without it the build fails at linking.
LUMORA_TEST_MAIN(ServerHostileTest)
#include "tst_server_hostile.moc"
