// Anonymous sign-in, the stored user, token refresh and attestation, against a real lumora-server.
#include "LiveBackend.h"
#include "SyncWait.h"
#include "TestMain.h"

#include <QTcpServer>

using live::Client;

namespace {
// Calls the server's "ping" function with {"n": 1}, plain or streamed, and returns its answer. A
// failure does not stop the test: its text goes to the failure argument, empty on success. A
// caller that leaves the argument out has to judge by the answer itself.
QJsonObject ping(Backend &backend, QString *failure = nullptr, bool streamed = false)
{
    QJsonObject result;
    const QString error = live::failureOf(
        streamed ? backend.callFunctionStreaming(QStringLiteral("ping"), QJsonObject{{"n", 1}}, std::chrono::seconds(30),
                                                 [](const QJsonValue &) {}, QString())
                 : backend.callFunction(QStringLiteral("ping"), QJsonObject{{"n", 1}}, std::chrono::seconds(30)),
        &result);
    if (failure)
        *failure = error;
    return result;
}

// Listening on port 0 makes the system pick a free port. The probe closes on return so that a
// server can take the port, which also means it is not reserved and should be used soon.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString portArg(int port)
{
    return QString::number(port);
}
}

// Tests that need a restart or special arguments start a server of their own; the others share
// m_server. Each test has its own preferences path, because the stored user lies beside that file
// and a shared path would hand one test's user to another.
class TestBackendSignIn : public QObject {
    Q_OBJECT
    ServerProcess m_server;
    QTemporaryDir m_home;

private slots:
    // Qt Test runs this once before the tests and skips them all if the check fails, so no test
    // meets a server that did not start.
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void newUserSignsUpOnce()
    {
        Client client(live::configFor(m_server.baseUrl()), m_home.filePath("new/prefs.ini"));
        Backend &backend = *client.backend;
        QVERIFY(!backend.isSignedIn());
        // Two callers at once (launch task and a generation) make one user, not two.
        auto first = backend.ensureSignedIn();
        // Both tasks exist before either is awaited, so the second call comes in while the first
        // sign-up is still on its way.
        auto second = backend.ensureSignedIn();
        syncWait(std::move(first));
        syncWait(std::move(second));
        QVERIFY(backend.isSignedIn());
        const QString uid = backend.userId();
        QVERIFY(!uid.isEmpty());
        // A further call by a signed-in user must leave the user id as it is.
        syncWait(backend.ensureSignedIn());
        QCOMPARE(backend.userId(), uid);

        QString failure;
        const QJsonObject answer = ping(backend, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // This is the uid as the server read it from the request, so it matches only if the token
        // was sent and accepted.
        QCOMPARE(answer.value("uid").toString(), uid);
        QCOMPARE(answer.value("data").toObject(), (QJsonObject{{"n", 1}}));
        QVERIFY(answer.value("attested").toBool());
    }

    void storedUserIsUsedNextRun()
    {
        const QString prefs = m_home.filePath("stored/prefs.ini");
        QString uid;
        {
            // The block ends the first run, so the next client knows the user only from what was
            // stored on disk.
            Client first(live::configFor(m_server.baseUrl()), prefs);
            syncWait(first.backend->ensureSignedIn());
            uid = first.backend->userId();
            QVERIFY(!uid.isEmpty());
        }
        Client next(live::configFor(m_server.baseUrl()), prefs);
        QVERIFY(next.backend->isSignedIn()); // known before any request
        QCOMPARE(next.backend->userId(), uid);
        // No ID token survives the run: the first call refreshes with the stored refresh token.
        QCOMPARE(ping(*next.backend).value("uid").toString(), uid);
        // The refresh token (a secret) stays out of the ordinary preferences file.
        QFile file(prefs);
        // The preferences file may not exist if nothing was written to it, and then there is
        // nothing to look through.
        if (file.open(QIODevice::ReadOnly))
            QVERIFY(!file.readAll().toLower().contains("refresh"));
    }

    void failedSignInLetsTheCallerContinue()
    {
        BackendConfig config = live::configFor(m_server.baseUrl());
        // Only the sign-up address is dead. The function address still leads to the real server,
        // so the calls below do arrive.
        config.authUrl = live::deadBaseUrl();
        Client client(config, m_home.filePath("failing/prefs.ini"));
        // Must return normally although the sign-up fails, since an exception here would end the
        // test.
        syncWait(client.backend->ensureSignedIn());
        QVERIFY(!client.backend->isSignedIn());
        // The call still goes out, unauthenticated: "ping" answers without a uid...
        QString failure;
        const QJsonObject answer = ping(*client.backend, &failure);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // isNull() is true for a JSON null but not for a missing key, so the answer has to contain
        // "uid" and set it to null.
        QVERIFY(answer.value("uid").isNull());
        // ...and "generate" refuses it with its own message.
        QCOMPARE(live::failureOf(client.backend->generate(GenerationRequest::textToImage("a fox", "1:1"))),
                 QStringLiteral("Unauthenticated"));
    }

    void tokenRefreshedNearExpiry_data()
    {
        QTest::addColumn<int>("elapsedSeconds");
        QTest::addColumn<bool>("oldTokenUsed");
        // The rows count on a token life of 3600 s: 3569 s after sign-in leaves 31 s and 3571 s
        // leaves 29 s. The change from using the token to refreshing it has to fall between the
        // two.
        QTest::newRow("31 s left: the token is still used") << 3600 - 31 << true;
        QTest::newRow("29 s left: refreshed first") << 3600 - 29 << false;
        QTest::newRow("expired: refreshed first") << 3700 << false;
    }
    void tokenRefreshedNearExpiry()
    {
        QFETCH(int, elapsedSeconds);
        QFETCH(bool, oldTokenUsed);
        // The token service is unreachable, so a refresh shows as a call without a user.
        BackendConfig config = live::configFor(m_server.baseUrl());
        // Sign-up goes to another address and still works, so the client does get its first token.
        config.tokenUrl = live::deadBaseUrl();
        // The test and the backend's clock function share this one value. Moving it forward lets
        // the token age without any waiting.
        auto clock = std::make_shared<QDateTime>(QDateTime::currentDateTimeUtc());
        Backend::Options options;
        options.clock = [clock] { return *clock; };
        // A new directory for each row makes every row sign up afresh, with a full token life
        // ahead of it.
        QTemporaryDir dir;
        Client client(config, dir.filePath("prefs.ini"), options);
        syncWait(client.backend->ensureSignedIn());
        const QString uid = client.backend->userId();
        QCOMPARE(ping(*client.backend).value("uid").toString(), uid);
        *clock = clock->addSecs(elapsedSeconds);
        const QJsonValue caller = ping(*client.backend).value("uid");
        // A null uid turns into an empty string, which is what the rows with a failed refresh
        // expect.
        QCOMPARE(caller.toString(), oldTokenUsed ? uid : QString());
        QVERIFY(client.backend->isSignedIn()); // an unreachable token service does not sign the user out
    }

    void rejectedTokenIsRefreshedOnce()
    {
        // Same data, new signing secret: the ID token in hand is refused (401), the refresh token is not.
        QTemporaryDir data;
        // The port is fixed up front because the client keeps the address it was given, and the
        // second server has to answer there.
        const QString port = portArg(freePort());
        auto server = std::make_unique<ServerProcess>(QStringList{"--port", port},
                                                      QMap<QString, QString>{{"LUMORA_JWT_SECRET", "first-secret-0123456789"}},
                                                      data.path());
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        Client client(live::configFor(server->baseUrl()), m_home.filePath("rotated/prefs.ini"));
        syncWait(client.backend->ensureSignedIn());
        const QString uid = client.backend->userId();
        QCOMPARE(ping(*client.backend).value("uid").toString(), uid);
        // The assignment destroys the old server before start() is called on the new one, so the
        // two do not compete for the port. Both use the same data directory, which is why the user
        // is still known.
        server = std::make_unique<ServerProcess>(QStringList{"--port", port},
                                                 QMap<QString, QString>{{"LUMORA_JWT_SECRET", "second-secret-0123456789"}},
                                                 data.path());
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        QString failure;
        // The same uid and no failure mean that the call was repeated with a fresh token without
        // the caller noticing.
        QCOMPARE(ping(*client.backend, &failure).value("uid").toString(), uid);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // The next launch holds a stored user but no ID token yet; the server no longer knows the user, so
    // the token refresh is refused. The first call, plain or streamed, goes out as a new user rather
    // than unauthenticated (a streamed answer would carry the refusal where no retry sees it).
    void storedUserUnknownToTheServerIsReplacedBeforeTheFirstCall_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("plain call") << false;
        QTest::newRow("streamed call") << true;
    }
    void storedUserUnknownToTheServerIsReplacedBeforeTheFirstCall()
    {
        QFETCH(bool, streamed);
        const QString port = portArg(freePort());
        auto server = std::make_unique<ServerProcess>(QStringList{"--port", port});
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        // The flag becomes 0 or 1 in the path, so the two rows do not share a stored user.
        const QString prefs = m_home.filePath(QStringLiteral("relaunch-%1/prefs.ini").arg(streamed));
        QString oldUid;
        {
            Client first(live::configFor(server->baseUrl()), prefs);
            syncWait(first.backend->ensureSignedIn());
            oldUid = first.backend->userId();
        }
        // Neither server is given a data directory, so this one starts without the user created on
        // the first.
        server = std::make_unique<ServerProcess>(QStringList{"--port", port});
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        Client next(live::configFor(server->baseUrl()), prefs);
        // Before any request the client can only go by its stored user, so it still reports the
        // old id.
        QCOMPARE(next.backend->userId(), oldUid);
        QString failure;
        const QString caller = ping(*next.backend, &failure, streamed).value("uid").toString();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(!caller.isEmpty());
        QVERIFY(caller != oldUid);
        // The backend must have taken over the new user and not merely sent one call under that
        // name.
        QCOMPARE(next.backend->userId(), caller);
    }

    // Unlike the relaunch above, this client lives through the change of server. It holds an ID
    // token as well as a refresh token, and the new server accepts neither.
    void userUnknownToTheServerIsReplaced()
    {
        const QString port = portArg(freePort());
        auto server = std::make_unique<ServerProcess>(QStringList{"--port", port});
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        const QString prefs = m_home.filePath("wiped/prefs.ini");
        Client client(live::configFor(server->baseUrl()), prefs);
        syncWait(client.backend->ensureSignedIn());
        const QString oldUid = client.backend->userId();
        // A server with fresh data (a new secret, no users) on the same address.
        server = std::make_unique<ServerProcess>(QStringList{"--port", port});
        QVERIFY2(server->start(), qPrintable(server->errorString()));
        const QString newUid = ping(*client.backend).value("uid").toString();
        QVERIFY(!newUid.isEmpty());
        QVERIFY(newUid != oldUid);
        QCOMPARE(client.backend->userId(), newUid);
        // The first client is gone before the next one reads the same path, so the last comparison
        // shows that the new user was written to disk.
        client.backend.reset();
        Client nextRun(live::configFor(server->baseUrl()), prefs);
        QCOMPARE(nextRun.backend->userId(), newUid);
    }

    // An empty failure means the call must succeed. The refusal reads the same as the one
    // "generate" gives to a caller without a user.
    void attestationWhenEnforced_data()
    {
        QTest::addColumn<QString>("clientDebugToken");
        QTest::addColumn<QString>("failure");
        QTest::newRow("registered debug token") << live::bundledConfig().attestDebugToken << QString();
        QTest::newRow("unknown debug token") << QStringLiteral("not-the-registered-token") << QStringLiteral("Unauthenticated");
    }
    void attestationWhenEnforced()
    {
        QFETCH(QString, clientDebugToken);
        QFETCH(QString, failure);
        // The server learns the bundled token through its environment, so only a client that sends
        // the same token can pass.
        ServerProcess server({"--enforce-attestation"}, {{"LUMORA_ATTEST_DEBUG_TOKEN", live::bundledConfig().attestDebugToken}});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        BackendConfig config = live::configFor(server.baseUrl());
        config.attestDebugToken = clientDebugToken;
        QTemporaryDir dir;
        Client client(config, dir.filePath("prefs.ini"));
        QString error;
        const QJsonObject answer = ping(*client.backend, &error);
        QCOMPARE(error, failure);
        // A refused call has no answer to inspect, so the flag is checked only for the row that
        // succeeds.
        if (failure.isEmpty())
            QVERIFY(answer.value("attested").toBool());
    }
};

LUMORA_TEST_MAIN(TestBackendSignIn)
#include "tst_backend_signin.moc"
