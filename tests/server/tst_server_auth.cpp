// Anonymous sign-in, token checks on callables, the callable envelope, attestation, and the secrets files.
#include "ServerTestUtil.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace servertest;

namespace {

// Takes the middle one of the three parts separated by dots and decodes it without checking the
// signature. Text that is no token gives an empty object.
QJsonObject jwtClaims(const QString &token)
{
    return QJsonDocument::fromJson(QByteArray::fromBase64(token.section('.', 1, 1).toLatin1(), QByteArray::Base64UrlEncoding))
        .object();
}

// Keeps the nine permission bits and drops the file type: 0100600 & 0777 is 0600. If stat fails
// the result is -1, which no real mode can equal.
int fileMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

// One server with known secrets serves most tests, so tokens signed here with idToken pass as its
// own. Tests that need other options, other secrets or a restart run a further server process and
// leave this one alone.
class ServerAuthTest : public QObject {
    Q_OBJECT

    ServerProcess m_server{{}, knownSecrets()};

    // "lookup" gives the path "/identitytoolkit.googleapis.com/v1/accounts:lookup?key=test-key" on
    // the test server.
    QString authUrl(const QString &op) const
    {
        return m_server.baseUrl() + "/identitytoolkit.googleapis.com/v1/accounts:" + op + "?key=test-key";
    }
    QString tokenUrl() const { return m_server.baseUrl() + "/securetoken.googleapis.com/v1/token?key=test-key"; }
    // The region can be changed so that a test can ask for one that the server does not serve.
    QString functionUrl(const QString &name, const QString &region = "europe-west1") const
    {
        return m_server.baseUrl() + "/lumora-local/" + region + "/" + name;
    }
    // A failed sign-up gives an empty object, and the fields read from it then fail the checks of
    // the calling test.
    QJsonObject signUp()
    {
        const HttpReply reply = postJson(authUrl("signUp"), {{"returnSecureToken", true}});
        return reply.status == 200 ? reply.json() : QJsonObject();
    }

private slots:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void signUpIssuesAnonymousUser()
    {
        const QJsonObject answer = signUp();
        QCOMPARE(answer.value("kind").toString(), QStringLiteral("identitytoolkit#SignupNewUserResponse"));
        QCOMPARE(answer.value("expiresIn").toString(), QStringLiteral("3600"));
        const QString uid = answer.value("localId").toString();
        QVERIFY(!uid.isEmpty());
        QVERIFY(!answer.value("refreshToken").toString().isEmpty());
        // The claims are read straight from the token to see what the server put in. Whether it
        // accepts its own tokens is tested in refresh().
        const QJsonObject claims = jwtClaims(answer.value("idToken").toString());
        QCOMPARE(claims.value("iss").toString(), QStringLiteral("https://securetoken.google.com/lumora-local"));
        QCOMPARE(claims.value("aud").toString(), QStringLiteral("lumora-local"));
        QCOMPARE(claims.value("sub").toString(), uid);
        QCOMPARE(claims.value("user_id").toString(), uid);
        QCOMPARE(claims.value("provider_id").toString(), QStringLiteral("anonymous"));
        QCOMPARE(claims.value("firebase").toObject().value("sign_in_provider").toString(), QStringLiteral("anonymous"));
        // The lifetime inside the token agrees with expiresIn in the answer, which is sent as a
        // string.
        QCOMPARE(claims.value("exp").toInteger() - claims.value("iat").toInteger(), 3600);
        // Signing up again creates another user; the server does not hand back the first one.
        QVERIFY(signUp().value("localId").toString() != uid);
    }

    void lookup()
    {
        const QJsonObject user = signUp();
        const HttpReply reply = postJson(authUrl("lookup"), {{"idToken", user.value("idToken")}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json().value("kind").toString(), QStringLiteral("identitytoolkit#GetAccountInfoResponse"));
        const QJsonObject record = reply.json().value("users").toArray().at(0).toObject();
        QCOMPARE(record.value("localId"), user.value("localId"));
        // The time is sent as a string of digits. A JSON number would turn into an empty string
        // here and fail as 0.
        QVERIFY(record.value("createdAt").toString().toLongLong() > 0);
        QVERIFY(record.value("lastLoginAt").isString());
    }

    void authErrors_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("code");
        // Well formed but signed with a different secret, so it fails before any user is looked
        // up.
        QTest::newRow("lookup forged token") << "lookup" << QByteArray("{\"idToken\":\"" + idToken("u", {}, "wrong-secret-0123456789") + "\"}")
                                             << QByteArray("application/json") << "INVALID_ID_TOKEN";
        // Signed with the right secret for a user who never signed up, which separates a bad token
        // from a missing account.
        QTest::newRow("lookup unknown user") << "lookup" << QByteArray("{\"idToken\":\"" + idToken("nobody") + "\"}")
                                             << QByteArray("application/json") << "USER_NOT_FOUND";
        QTest::newRow("lookup no token") << "lookup" << QByteArray("{}") << QByteArray("application/json") << "MISSING_ID_TOKEN";
        QTest::newRow("sign-up with password") << "signUp" << QByteArray(R"({"email":"a@b.c","password":"x"})")
                                               << QByteArray("application/json") << "OPERATION_NOT_ALLOWED";
        QTest::newRow("sign-up malformed") << "signUp" << QByteArray("{") << QByteArray("application/json") << "INVALID_JSON";
        QTest::newRow("refresh unknown") << "token" << QByteArray("grant_type=refresh_token&refresh_token=nope")
                                         << QByteArray("application/x-www-form-urlencoded") << "INVALID_REFRESH_TOKEN";
        // Each refresh row breaks one thing: this one has a token but the wrong grant type, the
        // next one the right grant type but no token.
        QTest::newRow("refresh wrong grant") << "token" << QByteArray("grant_type=password&refresh_token=x")
                                             << QByteArray("application/x-www-form-urlencoded") << "INVALID_GRANT_TYPE";
        QTest::newRow("refresh missing token") << "token" << QByteArray("grant_type=refresh_token")
                                               << QByteArray("application/x-www-form-urlencoded") << "MISSING_REFRESH_TOKEN";
    }
    void authErrors()
    {
        QFETCH(QString, op);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, code);
        // Refreshing has an address of its own; the other operations are methods on accounts.
        const QString url = op == "token" ? tokenUrl() : authUrl(op);
        const HttpReply reply = http("POST", url, body, {{"Content-Type", contentType}});
        QCOMPARE(reply.status, 400);
        const QJsonObject error = reply.json().value("error").toObject();
        QCOMPARE(error.value("code").toInt(), 400);
        // The message may carry details after " : ". Only the part before it is compared, so "CODE
        // : details" matches "CODE".
        QCOMPARE(error.value("message").toString().section(" : ", 0, 0), code);
        // The same code is repeated in the first entry of the errors list, and both places are
        // checked.
        QCOMPARE(error.value("errors").toArray().at(0).toObject().value("message").toString().section(" : ", 0, 0), code);
    }

    void refresh()
    {
        const QJsonObject user = signUp();
        const QByteArray form = "grant_type=refresh_token&refresh_token=" + user.value("refreshToken").toString().toUtf8();
        const HttpReply reply = http("POST", tokenUrl(), form, {{"Content-Type", "application/x-www-form-urlencoded"}});
        QCOMPARE(reply.status, 200);
        const QJsonObject answer = reply.json();
        QCOMPARE(answer.value("user_id"), user.value("localId"));
        // The answer gives the same token under both names.
        QCOMPARE(answer.value("access_token"), answer.value("id_token"));
        QCOMPARE(answer.value("expires_in").toString(), QStringLiteral("3600"));
        QCOMPARE(answer.value("token_type").toString(), QStringLiteral("Bearer"));
        // Each exchange hands out a new refresh token.
        QVERIFY(!answer.value("refresh_token").toString().isEmpty());
        QVERIFY(answer.value("refresh_token") != user.value("refreshToken"));
        QCOMPARE(answer.value("project_id").toString(), QStringLiteral("lumora-local"));
        // The new ID token works on a callable.
        const HttpReply ping = postJson(functionUrl("ping"), {{"data", 1}}, bearer(answer.value("id_token").toString()));
        QCOMPARE(ping.json().value("result").toObject().value("uid"), user.value("localId"));
        // A JSON body works as well.
        const HttpReply json = postJson(tokenUrl(), {{"grant_type", "refresh_token"}, {"refresh_token", user.value("refreshToken")}});
        // The form request above already used this refresh token, so the 200 also relies on the
        // grace that this server allows for replaced tokens.
        QCOMPARE(json.status, 200);
    }

    // A replaced refresh token works for a short grace after its first use (a client that lost the
    // answer), then never again; the operator can revoke a user's tokens.
    void refreshTokensRotate()
    {
        // With a grace of 0 a replaced token is refused at once, so the test does not have to wait
        // for it to run out. It needs its own process because the shared server keeps the default.
        ServerProcess strict({"--refresh-grace", "0"}, knownSecrets());
        QVERIFY2(strict.start(), qPrintable(strict.errorString()));
        const QString url = strict.baseUrl() + "/securetoken.googleapis.com/v1/token?key=k";
        auto exchange = [&](const QJsonValue &token) {
            return postJson(url, {{"grant_type", "refresh_token"}, {"refresh_token", token}});
        };
        const QJsonObject user =
            postJson(strict.baseUrl() + "/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k", {{"returnSecureToken", true}}).json();
        const QJsonValue first = user.value("refreshToken");
        const HttpReply once = exchange(first);
        QCOMPARE(once.status, 200);
        const QJsonValue second = once.json().value("refresh_token");
        QVERIFY(second != first);
        // The first token was replaced by the exchange above and gets no second use here.
        QCOMPARE(exchange(first).json().value("error").toObject().value("message").toString(), QStringLiteral("INVALID_REFRESH_TOKEN"));
        // The refused attempt with the old token does no harm to its successor, which still works.
        const HttpReply twice = exchange(second);
        QCOMPARE(twice.status, 200);
        QCOMPARE(twice.json().value("user_id"), user.value("localId"));

        // Within the grace (60 s by default) the old token still answers, with a fresh one.
        const QJsonValue mine = signUp().value("refreshToken");
        const HttpReply renewed = postJson(tokenUrl(), {{"grant_type", "refresh_token"}, {"refresh_token", mine}});
        QCOMPARE(renewed.status, 200);
        QCOMPARE(postJson(tokenUrl(), {{"grant_type", "refresh_token"}, {"refresh_token", mine}}).status, 200);

        // This token has not been used yet, so its refusal below can only come from the revocation
        // and not from rotation.
        const QJsonValue third = twice.json().value("refresh_token");
        QString output;
        // Run as a command beside the serving process, which has to respect the revocation at its
        // next exchange without a restart.
        QCOMPARE(strict.runCommand("revoke", {user.value("localId").toString()}, &output), 0);
        QVERIFY2(output.startsWith("revoked "), qPrintable(output));
        QCOMPARE(exchange(third).status, 400);
        // An unknown user is reported by exit code 1, so an operator's script can tell it from
        // success.
        QCOMPARE(strict.runCommand("revoke", {"no-such-user"}, &output), 1);
    }

    // The rows with status 200 call "ping", which sends the data back. Most of the others change
    // one part of such a call, so the refusal can be traced to that part.
    void callableEnvelope_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorStatus");
        QTest::newRow("ok") << QByteArray("POST") << "ping" << QByteArray("application/json") << QByteArray(R"({"data":{"x":[1,2]}})") << 200 << "";
        // A null value is valid data, unlike the next row, where the key is missing. The charset
        // after the media type must not get in the way.
        QTest::newRow("null data") << QByteArray("POST") << "ping" << QByteArray("application/json; charset=utf-8") << QByteArray(R"({"data":null})") << 200 << "";
        QTest::newRow("no data") << QByteArray("POST") << "ping" << QByteArray("application/json") << QByteArray("{}") << 400 << "INVALID_ARGUMENT";
        // The envelope may hold nothing beside "data".
        QTest::newRow("extra key") << QByteArray("POST") << "ping" << QByteArray("application/json") << QByteArray(R"({"data":1,"more":2})") << 400 << "INVALID_ARGUMENT";
        QTest::newRow("text/plain") << QByteArray("POST") << "ping" << QByteArray("text/plain") << QByteArray(R"({"data":1})") << 400 << "INVALID_ARGUMENT";
        // No content type and no body, so http() adds no Content-Type header of its own either.
        QTest::newRow("GET") << QByteArray("GET") << "ping" << QByteArray() << QByteArray() << 400 << "INVALID_ARGUMENT";
        QTest::newRow("PUT") << QByteArray("PUT") << "ping" << QByteArray("application/json") << QByteArray(R"({"data":1})") << 400 << "INVALID_ARGUMENT";
        QTest::newRow("malformed") << QByteArray("POST") << "ping" << QByteArray("application/json") << QByteArray(R"({"data":)") << 400 << "INVALID_ARGUMENT";
        QTest::newRow("unknown function") << QByteArray("POST") << "nope" << QByteArray("application/json") << QByteArray(R"({"data":1})") << 404 << "NOT_FOUND";
        // "ping" answers without a sign-in, as the rows above show; "generate" does not.
        QTest::newRow("generate without sign-in") << QByteArray("POST") << "generate" << QByteArray("application/json") << QByteArray(R"({"data":{}})") << 401 << "UNAUTHENTICATED";
    }
    void callableEnvelope()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, function);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, errorStatus);
        Headers headers;
        if (!contentType.isEmpty())
            headers.append({"Content-Type", contentType});
        const HttpReply reply = http(method, functionUrl(function), body, headers);
        QCOMPARE(reply.status, status);
        if (status == 200) {
            // The expected value is taken from the request body. For the null row a reply without
            // "data" would be undefined, which is not equal to null.
            QCOMPARE(reply.json().value("result").toObject().value("data"),
                     QJsonDocument::fromJson(body).object().value("data"));
        } else {
            const QJsonObject error = reply.json().value("error").toObject();
            QCOMPARE(error.value("status").toString(), errorStatus);
            QVERIFY(!error.value("message").toString().isEmpty());
            // Faults in the envelope all share this one general message; it does not tell which
            // part was wrong.
            if (errorStatus == "INVALID_ARGUMENT")
                QCOMPARE(error.value("message").toString(), QStringLiteral("Bad Request"));
        }
    }

    void wrongRegionOrProject()
    {
        // Region and project are part of the address, so a wrong one is not found, even for a
        // function that exists.
        QCOMPARE(postJson(functionUrl("ping", "us-central1"), {{"data", 1}}).status, 404);
        QCOMPARE(postJson(m_server.baseUrl() + "/other-project/europe-west1/ping", {{"data", 1}}).status, 404);
    }

    void callableTokens_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("status");
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // This user never signed up on the server. For "ping" the signature and the claims are
        // enough; no account is needed.
        QTest::newRow("valid") << idToken("caller") << 200;
        QTest::newRow("forged signature") << idToken("caller", {}, "another-secret-0123456789abc") << 401;
        // Issued two hours ago for one hour, so it ended an hour ago, far beyond a small
        // difference between clocks.
        QTest::newRow("expired") << idToken("caller", {{"iat", now - 7200}, {"exp", now - 3600}}) << 401;
        QTest::newRow("wrong audience") << idToken("caller", {{"aud", "someone-else"}}) << 401;
        QTest::newRow("wrong issuer") << idToken("caller", {{"iss", "https://securetoken.google.com/someone-else"}}) << 401;
        // Issued a day from now and valid for 90000 - 86400 = 3600 s, so the lifetime is normal
        // and the issue time alone is wrong.
        QTest::newRow("issued in the future") << idToken("caller", {{"iat", now + 86400}, {"exp", now + 90000}}) << 401;
        QTest::newRow("no subject") << idToken("", {}) << 401;
        QTest::newRow("alg none") << idToken("caller", {}, kJwtSecret, "none") << 401;
        // The signature is a correct HS256 one and only the label differs, so the server has to
        // reject it by the algorithm named in the header.
        QTest::newRow("alg HS512 label") << idToken("caller", {}, kJwtSecret, "HS512") << 401;
        QTest::newRow("garbage") << QByteArray("not.a.jwt") << 401;
        // The header is sent as "Bearer " with nothing behind it. That is refused, while a call
        // with no header at all is let through as not signed in.
        QTest::newRow("empty") << QByteArray() << 401;
        // The admin token is valid for writing documents but is no JWT, so callables do not take
        // it.
        QTest::newRow("admin token is no ID token") << kAdminToken << 401;
    }
    void callableTokens()
    {
        QFETCH(QByteArray, token);
        QFETCH(int, status);
        const HttpReply reply = postJson(functionUrl("ping"), {{"data", "x"}}, bearer(token));
        QCOMPARE(reply.status, status);
        if (status == 200) {
            QCOMPARE(reply.json().value("result").toObject().value("uid").toString(), QStringLiteral("caller"));
        } else {
            // The whole body is compared, so each refusal looks the same and an added detail about
            // the cause would fail here.
            QCOMPARE(reply.json(), QJsonObject({{"error", QJsonObject{{"status", "UNAUTHENTICATED"}, {"message", "Unauthenticated"}}}}));
        }
    }

    void generateAuthenticated()
    {
        // Signed in, the call reaches the function: a bad payload is its own error, never a sign-in one.
        const HttpReply reply = postJson(functionUrl("generate"), {{"data", QJsonObject{{"mode", "bogus"}}}}, bearer(idToken("caller")));
        const QString status = reply.json().value("error").toObject().value("status").toString();
        QVERIFY2(status == "INVALID_ARGUMENT" || status == "UNIMPLEMENTED", qPrintable(reply.body));
    }

    void attestationExchange()
    {
        const QString url = m_server.baseUrl() + "/v1/projects/lumora-local/apps/1:2:ios:abc:exchangeDebugToken";
        const HttpReply reply = postJson(url, {{"debugToken", "anything-when-not-enforced"}});
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json().value("ttl").toString(), QStringLiteral("3600s"));
        const QByteArray token = reply.json().value("token").toString().toLatin1();
        QVERIFY(!token.isEmpty());
        // The field is accepted in this spelling too.
        QCOMPARE(postJson(url, {{"debug_token", "x"}}).status, 200);
        // Sends "{}", which is valid JSON but has no token in either spelling.
        QCOMPARE(postJson(url, {}).status, 400);
        QCOMPARE(postJson(m_server.baseUrl() + "/v1/projects/other/apps/a:exchangeDebugToken", {{"debugToken", "x"}}).status, 404);
        // Not enforced: the token is read but not required.
        const HttpReply ping = postJson(functionUrl("ping"), {{"data", 1}}, {{"X-Firebase-AppCheck", token}});
        // "ping" reports whether it saw a valid attestation, which shows that the header is read
        // even where it is optional.
        QCOMPARE(ping.json().value("result").toObject().value("attested").toBool(), true);
        QCOMPARE(postJson(functionUrl("ping"), {{"data", 1}}).status, 200);
        // An attestation token is not an ID token.
        QCOMPARE(postJson(functionUrl("ping"), {{"data", 1}}, bearer(token)).status, 401);
    }

    void attestationEnforced()
    {
        // The registered debug token is added to the usual secrets, so idToken() still signs with
        // the key this server uses.
        auto env = knownSecrets();
        env.insert("LUMORA_ATTEST_DEBUG_TOKEN", "the-registered-debug-token");
        ServerProcess enforced({"--enforce-attestation"}, env);
        QVERIFY2(enforced.start(), qPrintable(enforced.errorString()));
        const QString exchange = enforced.baseUrl() + "/v1/projects/lumora-local/apps/app1:exchangeDebugToken";
        const QString ping = enforced.baseUrl() + "/lumora-local/europe-west1/ping";

        // A token other than the registered one is refused here, while the server that does not
        // enforce attestation takes any text.
        const HttpReply refused = postJson(exchange, {{"debugToken", "a-guessed-token"}});
        QCOMPARE(refused.status, 403);
        QCOMPARE(refused.json().value("error").toObject().value("status").toString(), QStringLiteral("PERMISSION_DENIED"));
        const HttpReply granted = postJson(exchange, {{"debugToken", "the-registered-debug-token"}});
        QCOMPARE(granted.status, 200);
        const QByteArray token = granted.json().value("token").toString().toLatin1();

        // "ping" needs no sign-in, so this 401 is due to the missing attestation alone.
        QCOMPARE(postJson(ping, {{"data", 1}}).status, 401);
        // An ID token signed with the server's own key is still the wrong kind for this header.
        QCOMPARE(postJson(ping, {{"data", 1}}, {{"X-Firebase-AppCheck", idToken("u")}}).status, 401);
        // One extra character spoils the signature of a token that is otherwise good.
        QCOMPARE(postJson(ping, {{"data", 1}}, {{"X-Firebase-AppCheck", token + "x"}}).status, 401);
        const HttpReply ok = postJson(ping, {{"data", 1}}, {{"X-Firebase-AppCheck", token}});
        QCOMPARE(ok.status, 200);
        QCOMPARE(ok.json().value("result").toObject().value("attested").toBool(), true);
    }

    void secretsInDataDirectory()
    {
        // No secrets in the environment: generated at first start, owner-only, stable across restarts,
        // never printed.
        QTemporaryDir dir;
        // Run directly as a process so that the test can search what it prints. It is declared
        // after the directory and therefore destroyed before it, so the server is gone when its
        // data is deleted.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables are removed because the test itself may have been started with them, and
        // the server would then have no reason to create its own.
        env.remove("LUMORA_JWT_SECRET");
        env.remove("LUMORA_ADMIN_TOKEN");
        process.setProcessEnvironment(env);
        // Error output is merged in, so a secret written to either stream would be found.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // Port 0 lets the system choose a free port, so the real one has to be read from the
        // output.
        process.start(testpaths::serverBinary(), {"serve", "--port", "0", "--data", dir.path()});
        QVERIFY(process.waitForReadyRead(10000));
        // The first data may be only part of what is printed at start; the short wait lets the
        // rest arrive.
        QTest::qWait(200);
        const QByteArray output = process.readAll();
        const int port = output.mid(output.indexOf("127.0.0.1:") + 10).split('\n').first().toInt();
        QVERIFY(port > 0);
        for (const char *name : {"jwt-secret", "admin-token", "attest-debug-token"}) {
            const QString path = dir.filePath(name);
            QVERIFY2(QFileInfo::exists(path), name);
            QCOMPARE(fileMode(path), 0600);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Trimmed so that a line end in the file does not count towards the length or spoil
            // the search in the output.
            const QByteArray secret = file.readAll().trimmed();
            QVERIFY(secret.size() >= 32);
            QVERIFY(!output.contains(secret));
        }
        QFile adminFile(dir.filePath("admin-token"));
        QVERIFY(adminFile.open(QIODevice::ReadOnly));
        const QByteArray adminToken = adminFile.readAll().trimmed();
        const QString docUrl = QStringLiteral("http://127.0.0.1:%1/v1/projects/lumora-local/databases/(default)/documents/c/d").arg(port);
        // Writing a document shows that the token in the file is the one the running server
        // accepts.
        QCOMPARE(http("PATCH", docUrl, R"({"fields":{}})", bearer(adminToken)).status, 200);
        // This user's ID token is signed with the generated key and is kept for the check after
        // the restart.
        const HttpReply user = postJson(QStringLiteral("http://127.0.0.1:%1/identitytoolkit.googleapis.com/v1/accounts:signUp").arg(port), {});
        process.terminate();
        // The first process must have ended before another one opens the same data directory.
        QVERIFY(process.waitForFinished(10000));
        // Covers what was printed after start-up, including while the admin token was in use.
        QVERIFY(!process.readAll().contains(adminToken));

        // Restarted on the same data: the same admin token still writes, the old ID token still verifies.
        ServerProcess again({}, {}, dir.path());
        QVERIFY(again.start());
        // The token from the file is found again, so the restart did not write a new one.
        QCOMPARE(again.adminToken().toLatin1(), adminToken);
        QCOMPARE(http("PATCH", again.documentsUrl() + "/c/d", R"({"fields":{}})", bearer(adminToken)).status, 200);
        const HttpReply ping = postJson(again.baseUrl() + "/lumora-local/europe-west1/ping", {{"data", 1}},
                                        bearer(user.json().value("idToken").toString()));
        // The old ID token verifies only if the signing key was read back too; a new key would
        // make the call fail.
        QCOMPARE(ping.json().value("result").toObject().value("uid"), user.json().value("localId"));
    }

    void shortSecretFromEnvironmentIsRefused()
    {
        // Five characters are too few for an admin token. The server must not come up with it, and
        // the time limit keeps the failed start from holding up the tests.
        ServerProcess weak({}, {{"LUMORA_ADMIN_TOKEN", "short"}});
        QVERIFY(!weak.start(5000));
    }
};

// As with other test classes kept in a source file, the moc output has to be included after the
// class.
LUMORA_TEST_MAIN(ServerAuthTest)
#include "tst_server_auth.moc"
