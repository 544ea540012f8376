// What the server lets through: every protected route against every kind of bad credential, no secret in
// any log line or error body, the loopback-only default bind, and a client that stalls mid-request.
#include "HttpClient.h"
#include "ServerProcess.h"
#include "ServerTestUtil.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace servertest;

namespace {
const QByteArray kAnalyticsSecret = "security-test-analytics-secret-0123";
const QByteArray kDebugToken = "security-test-debug-token-0123456789";

QMap<QString, QString> secrets()
{
    auto all = knownSecrets();
    all.insert(QStringLiteral("LUMORA_ANALYTICS_SECRET"), QString::fromLatin1(kAnalyticsSecret));
    all.insert(QStringLiteral("LUMORA_ATTEST_DEBUG_TOKEN"), QString::fromLatin1(kDebugToken));
    return all;
}

// Admin: the admin token. User: a valid ID token. Caller: anonymous calls pass, but a token, when sent, must be valid.
enum class Needs { Admin, User, Caller };
}

// The tests share one server, started in initTestCase with default options, so whatever one test
// or data row writes is still there for the next. A test that needs another option, its own quota
// counters, the process output or a fresh data folder starts a server of its own. Qt Test runs the
// slots in the order they are declared and calls a test once per row of its matching _data slot.
class SecurityTest : public QObject
{
    Q_OBJECT

    QString docs() const { return m_server.documentsUrl(); }

private slots:
    // When this check fails, Qt Test runs none of the test functions, so they can take a listening
    // server for granted.
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    // Each protected route, each credential: only the right one passes; nothing changes otherwise, and the
    // answer never repeats the credential it was given.
    void protectedRoutes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // The enum travels as an int: the rows store int(needs), and the test compares with
        // int(Needs::...).
        QTest::addColumn<int>("needs");

        const QByteArray doc = R"({"fields":{"v":{"integerValue":"1"}}})";
        // The commit deletes sec/a, the very document whose body is compared before and after the
        // refused requests, so a commit that slipped through would show up there.
        const QByteArray commit = R"({"writes":[{"delete":"projects/lumora-local/databases/(default)/documents/sec/a"}]})";
        const QByteArray push = R"({"topic":"all","notification":{"title":"t","body":"b"}})";
        // The rows are not independent: the last request of a row carries the right credential and
        // may really change sec/a on the shared server. That is why the test takes its snapshot
        // anew for each row instead of expecting fixed content.
        const QList<std::tuple<const char *, QByteArray, QString, QByteArray, Needs>> routes{
            {"document patch", "PATCH", "/v1/projects/lumora-local/databases/(default)/documents/sec/a", doc, Needs::Admin},
            {"document delete", "DELETE", "/v1/projects/lumora-local/databases/(default)/documents/sec/a", {}, Needs::Admin},
            {"document create", "POST", "/v1/projects/lumora-local/databases/(default)/documents/sec?documentId=b", doc, Needs::Admin},
            {"commit", "POST", "/v1/projects/lumora-local/databases/(default)/documents:commit", commit, Needs::Admin},
            {"push send", "POST", "/push/v1/send", push, Needs::Admin},
            {"callable ping", "POST", "/lumora-local/europe-west1/ping", R"({"data":1})", Needs::Caller},
            {"callable generate", "POST", "/lumora-local/europe-west1/generate", R"({"data":{}})", Needs::User},
        };
        for (const auto &[name, method, path, body, needs] : routes)
            QTest::newRow(name) << method << path << body << int(needs);
    }

    void protectedRoutes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, needs);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The altered ID tokens depart from a good one in a single respect, so an acceptance
        // points at the check that is missing. The expired one was issued two hours ago and ran
        // out one hour ago, which keeps its times consistent with each other. The last entry is a
        // genuine credential of the wrong kind: a user token on admin routes, the admin token on
        // the others.
        const QList<std::pair<const char *, QByteArray>> refused{
            {"none", {}},
            {"forged signature", idToken("u1", {}, "another-secret-0123456789abcdef")},
            {"expired", idToken("u1", {{"iat", now - 7200}, {"exp", now - 3600}})},
            {"wrong audience", idToken("u1", {{"aud", "someone-else"}})},
            {"wrong issuer", idToken("u1", {{"iss", "https://securetoken.google.com/someone-else"}})},
            {"alg none", idToken("u1", {}, kJwtSecret, "none")},
            {"admin token one character off", kAdminToken.chopped(1) + "x"},
            {needs == int(Needs::Admin) ? "user token" : "admin token",
             needs == int(Needs::Admin) ? idToken("u1") : kAdminToken},
        };
        // If sec/a does not exist at this point, the body of the error answer serves as the
        // snapshot and is compared in the same way.
        const QByteArray snapshot = get(docs() + "/sec/a").body;
        for (const auto &[what, credential] : refused) {
            // Sending nothing is legitimate on a Caller route, so this entry would rightly be let
            // in there and cannot count as refused.
            if (credential.isEmpty() && needs == int(Needs::Caller))
                continue;
            Headers headers{{"Content-Type", "application/json"}};
            if (!credential.isEmpty())
                headers.append({"Authorization", "Bearer " + credential});
            const HttpReply reply = http(method, m_server.baseUrl() + path, body, headers);
            QVERIFY2(reply.status == 401 || reply.status == 403,
                     qPrintable(QStringLiteral("%1: %2").arg(what).arg(reply.status)));
            // For a token in three dot-separated parts, value(1) is the payload, so a body that
            // quotes the claims alone is caught too. A credential without a dot falls back to "-",
            // and the check then demands a body without any hyphen.
            if (!credential.isEmpty())
                QVERIFY2(!reply.body.contains(credential) && !reply.body.contains(credential.split('.').value(1, "-")),
                         what);
        }
        QCOMPARE(get(docs() + "/sec/a").body, snapshot);

        const QByteArray good = needs == int(Needs::Admin) ? kAdminToken : idToken("u1");
        const HttpReply accepted = http(method, m_server.baseUrl() + path, body,
                                        {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + good}});
        // This asks merely that the credential was not the obstacle. The generate row sends an
        // empty data object, for instance, so an answer such as 400 is acceptable here.
        QVERIFY2(accepted.status != 401 && accepted.status != 403, qPrintable(QString::number(accepted.status)));
    }

    // Every secret the server holds or sees, through every route that takes one, with --verbose on.
    void noSecretInAnyLogLine()
    {
        QTemporaryDir dir;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const auto all = secrets();
        for (auto it = all.begin(); it != all.end(); ++it)
            env.insert(it.key(), it.value());
        process.setProcessEnvironment(env);
        // Standard output and standard error arrive in one stream, so a single search covers both.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets the system pick a free port, which avoids a clash with the shared server;
        // the real number has to be read back from the output.
        process.start(testpaths::serverBinary(), {"serve", "--port", "0", "--data", dir.path(), "--verbose"});
        QVERIFY(process.waitForReadyRead(15000));
        QByteArray output = process.readAll();
        const int port = output.mid(output.indexOf("127.0.0.1:") + 10).split('\n').first().toInt();
        QVERIFY(port > 0);
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

        // The key in the query string is one of the values searched for at the end, so a log line
        // that repeats the full URL fails the test. This reply carries the new tokens by design
        // and is therefore kept out of the replies list.
        const HttpReply user = postJson(base + "/identitytoolkit.googleapis.com/v1/accounts:signUp?key=secret-api-key-1234",
                                        {{"returnSecureToken", true}});
        QCOMPARE(user.status, 200);
        const QByteArray userToken = user.json().value("idToken").toString().toLatin1();
        const QByteArray refreshToken = user.json().value("refreshToken").toString().toLatin1();
        const HttpReply refreshed = http("POST", base + "/securetoken.googleapis.com/v1/token?key=secret-api-key-1234",
                                         "grant_type=refresh_token&refresh_token=" + refreshToken,
                                         {{"Content-Type", "application/x-www-form-urlencoded"}});
        QCOMPARE(refreshed.status, 200);
        const HttpReply exchange = postJson(base + "/v1/projects/lumora-local/apps/1:2:ios:a:exchangeDebugToken",
                                            {{"debugToken", QString::fromLatin1(kDebugToken)}});
        const QByteArray attestation = exchange.json().value("token").toString().toLatin1();
        const QByteArray forged = idToken("u1", {}, "forged-secret-0123456789abcdefgh");
        // The list mixes requests with good credentials and requests with bad ones, because error
        // paths are where input tends to be quoted back. The wrong analytics secret and the wrong
        // refresh token are the real ones with a prefix, so echoing the bad value would also
        // reveal the real one, and the search finds it.
        QList<HttpReply> replies{
            postJson(base + "/lumora-local/europe-west1/ping", {{"data", 1}},
                     {{"Authorization", "Bearer " + userToken}, {"X-Firebase-AppCheck", attestation}}),
            postJson(base + "/lumora-local/europe-west1/ping", {{"data", 1}}, bearer(forged)),
            postJson(base + "/lumora-local/europe-west1/generate", {{"data", QJsonObject{{"mode", "nope"}}}}, bearer(userToken)),
            http("PATCH", base + "/v1/projects/lumora-local/databases/(default)/documents/s/d", R"({"fields":{}})", admin()),
            http("PATCH", base + "/v1/projects/lumora-local/databases/(default)/documents/s/d", R"({"fields":{}})", bearer(forged)),
            postJson(base + "/mp/collect?firebase_app_id=1:2:ios:a&api_secret=" + kAnalyticsSecret,
                     {{"app_instance_id", "abc"}, {"events", QJsonArray{QJsonObject{{"name", "x"}}}}}),
            postJson(base + "/mp/collect?firebase_app_id=1:2:ios:a&api_secret=wrong-" + kAnalyticsSecret,
                     {{"app_instance_id", "abc"}, {"events", QJsonArray{}}}),
            http("POST", base + "/securetoken.googleapis.com/v1/token", "grant_type=refresh_token&refresh_token=x" + refreshToken,
                 {{"Content-Type", "application/x-www-form-urlencoded"}}),
        };
        // The process has to end before the final read, otherwise lines it still had to write
        // would escape the search.
        process.terminate();
        QVERIFY(process.waitForFinished(15000));
        output += process.readAll();
        // Without this, a server that logged nothing at all would pass the search below.
        QVERIFY2(output.contains("PATCH "), "--verbose logs requests");

        const QList<QByteArray> secretsSeen{kJwtSecret, kAdminToken, kAnalyticsSecret, kDebugToken, userToken,
                                            refreshToken, attestation, forged, "secret-api-key-1234"};
        for (const QByteArray &secret : secretsSeen) {
            // An empty entry means that an earlier step handed out no token, for example a failed
            // debug token exchange, whose status is not checked where it happens.
            QVERIFY(!secret.isEmpty());
            // The failure message shows just the first 12 characters, enough to tell which value
            // leaked.
            QVERIFY2(!output.contains(secret), secret.left(12).constData());
            for (const HttpReply &reply : replies)
                QVERIFY2(!reply.body.contains(secret) || secret == attestation, secret.left(12).constData());
        }
    }

    void bindsLoopbackUnlessTold()
    {
        QVERIFY(m_server.isRunning()); // ServerProcess waited for "listening on 127.0.0.1:PORT"
        const auto addresses = QNetworkInterface::allAddresses();
        int tried = 0;
        for (const QHostAddress &address : addresses) {
            if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            // Connecting to the machine's own outward addresses shows whether the port is open
            // beyond loopback, with no second machine needed.
            QTcpSocket socket;
            socket.connectToHost(address, quint16(m_server.port()));
            QVERIFY2(!socket.waitForConnected(3000), qPrintable(address.toString()));
            ++tried;
        }
        // With no address tried, the loop has proved nothing, so the test reports a skip rather
        // than a pass.
        if (tried == 0)
            QSKIP("this machine has no address besides loopback");
    }

    // A client that sends half a request and stops is cut off by the read time-out, and meanwhile
    // holds no one else up.
    void stalledRequestIsCutOff()
    {
        QTcpSocket stalled;
        stalled.connectToHost(QHostAddress::LocalHost, quint16(m_server.port()));
        QVERIFY(stalled.waitForConnected(5000));
        // The header announces 100 bytes but just 4 follow, which leaves the server waiting for
        // the other 96.
        stalled.write("POST /lumora-local/europe-west1/ping HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"da");
        QVERIFY(stalled.waitForBytesWritten(5000));
        QElapsedTimer clock;
        clock.start();
        // This runs while the stalled connection is still pending, so a server that handled one
        // connection at a time would fail to answer here.
        QCOMPARE(get(m_server.baseUrl() + "/healthz").status, 200);
        // waitForDisconnected returns false on a socket that is already closed, so a cut-off
        // during the health check would otherwise count as a failure.
        if (stalled.state() != QAbstractSocket::UnconnectedState)
            QVERIFY(stalled.waitForDisconnected(45000));
        // The limit covers both steps together: a health check of 10 seconds followed by a cut-off
        // after 40 passes the wait above but fails here at 50.
        QVERIFY2(clock.elapsed() < 45000, qPrintable(QString::number(clock.elapsed())));
    }

    // One address cannot open accounts without end: each would bring a full quota.
    void signUpIsRateLimitedPerAddress()
    {
        // A separate server keeps the low limit, and the sign-ups that use it up, away from the
        // other tests.
        ServerProcess server({"--signups-per-hour", "5"}, knownSecrets());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QString url = server.baseUrl() + "/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k";
        for (int i = 0; i < 5; ++i)
            QCOMPARE(postJson(url, {{"returnSecureToken", true}}).status, 200);
        const HttpReply refused = postJson(url, {{"returnSecureToken", true}});
        QCOMPARE(refused.status, 429);
        const QString message = refused.json().value("error").toObject().value("message").toString();
        QVERIFY2(message.startsWith("RESOURCE_EXHAUSTED : Too many new accounts"), qPrintable(message));
        // A missing header, or one that holds a date instead of a number of seconds, converts to 0
        // and fails.
        QVERIFY(refused.header("Retry-After").toInt() > 0);
        // Signed-in users keep working.
        QCOMPARE(postJson(server.baseUrl() + "/lumora-local/europe-west1/ping", {{"data", 1}}).status, 200);
    }

    // A device that spent its quota gets nothing more from a new account; another device does.
    void quotaCountsPerDeviceAsWell()
    {
        ServerProcess server({"--daily-quota", "2"}, knownSecrets());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const QString device = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
        // Signs up a fresh account for each call, so no account makes more than one request. With
        // a quota of 2, a refusal must then come from the count kept for the device.
        auto generate = [&](const QString &deviceId) {
            const HttpReply user = postJson(server.baseUrl() + "/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k",
                                            {{"returnSecureToken", true}});
            const QJsonObject data{{"deviceId", deviceId}, {"mode", "text"}, {"images", QJsonArray()},
                                   {"prompt", "a red boat"}, {"aspectRatio", "1:1"}};
            return postJson(server.baseUrl() + "/lumora-local/europe-west1/generate", {{"data", data}},
                            bearer(user.json().value("idToken").toString()));
        };
        QCOMPARE(generate(device).status, 200);
        QCOMPARE(generate(device.toLower()).status, 200); // the same device, however it is spelt
        // Third request for this device: the two spellings above were counted together and used up
        // the quota of 2. Had they been counted apart, this would be the second for the upper-case
        // form and would pass.
        const HttpReply refused = generate(device);
        QCOMPARE(refused.status, 429);
        QCOMPARE(refused.json().value("error").toObject().value("status").toString(), QStringLiteral("RESOURCE_EXHAUSTED"));
        // Another device still gets through from the same address, so the refusal was not a limit
        // on the whole server or on the caller's address.
        QCOMPARE(generate("0E984725-C51C-4BF4-9960-E1C80E27ABA0").status, 200);
    }

    // Identifiers are whole values: a trailing line break makes them another, refused value.
    void identifiersAreMatchedWhole_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<bool>("signedIn");
        const QString uuid = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
        // A well-formed request from which the generate rows are derived. Each of them spoils one
        // identifier, so a 400 can be traced to that field.
        const QJsonObject text{{"deviceId", uuid}, {"mode", "text"}, {"images", QJsonArray()}, {"prompt", "a boat"}};
        QJsonObject badRequest = text;
        badRequest.insert("requestId", uuid + "\n");
        QJsonObject badDevice = text;
        // insert replaces the value under the existing key, and the copy leaves text itself
        // unchanged.
        badDevice.insert("deviceId", uuid + "\n");
        QTest::newRow("generate request id") << "/lumora-local/europe-west1/generate" << QJsonObject{{"data", badRequest}} << true;
        QTest::newRow("generate device id") << "/lumora-local/europe-west1/generate" << QJsonObject{{"data", badDevice}} << true;
        QTest::newRow("cancel request id") << "/lumora-local/europe-west1/cancelGeneration"
                                           << QJsonObject{{"data", QJsonObject{{"deviceId", uuid}, {"requestId", uuid + "\n"}}}} << true;
        QTest::newRow("pending device id") << "/lumora-local/europe-west1/pendingResults"
                                           << QJsonObject{{"data", QJsonObject{{"deviceId", uuid + "\n"}}}} << true;
        QTest::newRow("push topic") << "/push/v1/subscribe" << QJsonObject{{"token", "device-token-1"}, {"topic", "all\n"}} << false;
        QTest::newRow("push token") << "/push/v1/subscribe" << QJsonObject{{"token", "device-token-1\n"}, {"topic", "all"}} << false;
    }
    void identifiersAreMatchedWhole()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QFETCH(bool, signedIn);
        // Rows marked signedIn carry a valid token, so the refusal concerns the body and not the
        // caller. The classic slip caught here is a pattern ending in "$", which in Perl-style
        // regular expressions also matches just before a final line break.
        const HttpReply reply = postJson(m_server.baseUrl() + path, body, signedIn ? bearer(idToken("whole-ids")) : Headers());
        QCOMPARE(reply.status, 400);
    }

    // Text from clients reaches the operator's terminal and the request log escaped: it can neither
    // drive the terminal nor forge a log line.
    void controlCharactersAreEscapedForTheOperator()
    {
        QTemporaryDir dir;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LUMORA_JWT_SECRET", QString::fromLatin1(kJwtSecret));
        env.insert("LUMORA_ADMIN_TOKEN", QString::fromLatin1(kAdminToken));
        process.setProcessEnvironment(env);
        // The channels stay separate here: the port is read from standard output now, the request
        // log from standard error after the process has ended.
        process.start(testpaths::serverBinary(), {"serve", "--port", "0", "--data", dir.path(), "--verbose"});
        QVERIFY(process.waitForReadyRead(15000)); // the standard output: "listening on …"
        const QByteArray first = process.readAllStandardOutput();
        const int port = first.mid(first.indexOf("127.0.0.1:") + 10).split('\n').first().toInt();
        QVERIFY(port > 0);
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);

        // The screen name holds an escape sequence that sets a terminal's window title (ESC ]0; up
        // to BEL), then a line break followed by text that would pass for a line of its own.
        const QJsonObject event{{"name", "screen_view"}, {"params", QJsonObject{{"screen", "home\x1b]0;owned\x07\nforged line"}}}};
        QCOMPARE(postJson(base + "/mp/collect?firebase_app_id=app1&api_secret=s",
                          {{"app_instance_id", "0123456789abcdef0123456789ABCDEF"}, {"events", QJsonArray{event}}})
                     .status,
                 204);
        // Sent raw so that the client library cannot re-encode the path. Decoded, %0A is a line
        // break and %20 a space, so an unescaped log would show a second line reading "POST
        // /push/v1/send 200 404".
        QCOMPARE(rawRequest(port, "GET /media/x%0APOST%20/push/v1/send%20200 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").status, 404);
        process.terminate();
        QVERIFY(process.waitForFinished(15000));
        const QByteArray log = process.readAllStandardError();
        QVERIFY2(!log.contains("\nPOST /push/v1/send 200"), log.constData());
        // The doubled backslash in the literal stands for one backslash and the letter n in the
        // log. Finding the escaped form also proves that the request was logged, without which the
        // check above would pass on an empty log.
        QVERIFY2(log.contains("GET /media/x\\nPOST /push/v1/send 200 404"), log.constData());

        QProcess analytics;
        // Runs on the same data folder once the server has ended, so the event stored above is
        // what it prints.
        analytics.start(testpaths::serverBinary(), {"analytics", "--data", dir.path(), "--by", "screen"});
        QVERIFY(analytics.waitForFinished(30000));
        const QByteArray shown = analytics.readAllStandardOutput();
        QVERIFY2(!shown.contains('\x1b') && !shown.contains('\x07') && !shown.contains("\nforged line"), shown.constData());
        // As with the log, the escaped text must be present, so an empty report cannot pass.
        QVERIFY2(shown.contains("home\\x1b]0;owned\\x07\\nforged line"), shown.constData());
    }

    // Whatever the umask, the data folder is the owner's alone, and so is every database file.
    void dataFilesAreOwnerOnly()
    {
        QTemporaryDir parent;
        // The server has to create this folder itself. QTemporaryDir makes its own folder
        // accessible to the owner alone, so testing that one would say nothing about the server.
        const QString dir = parent.path() + "/data";
        // A child process inherits the umask, so it must be set before the start. With 022, a
        // folder asked for with 0777 becomes 0755 and a file asked for with 0666 becomes 0644, so
        // the stricter modes below must come from the server.
        const mode_t previous = ::umask(022);
        ServerProcess server({}, knownSecrets(), dir);
        // The result is kept rather than checked at once, because a failing QVERIFY2 returns from
        // the function and would leave the changed umask in place for the tests that follow.
        const bool started = server.start();
        ::umask(previous);
        QVERIFY2(started, qPrintable(server.errorString()));
        // A write, so that the write-ahead log and its index exist.
        QCOMPARE(postJson(server.baseUrl() + "/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k", {}).status, 200);
        auto mode = [](const QString &path) {
            struct stat st {};
            // The mask drops the file type bits and keeps the permissions. A missing file gives
            // -1, which matches no expected mode and so fails the comparison.
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        QCOMPARE(mode(dir), 0700);
        // This has to happen while the server is running, since SQLite normally removes the -wal
        // and -shm files when the last connection closes. A failure prints decimal numbers: 384 is
        // 0600 and 420 is 0644.
        for (const char *name : {"lumora.db", "lumora.db-wal", "lumora.db-shm"})
            QCOMPARE(mode(dir + "/" + name), 0600);
    }

private:
    // The empty option list matters: bindsLoopbackUnlessTold relies on this server having been
    // told nothing about its address.
    ServerProcess m_server{{}, secrets()};
};

LUMORA_TEST_MAIN(SecurityTest)
#include "tst_security.moc"
