// Three lumora-server instances on one throwaway PostgreSQL database, a client spreading its calls over
// them: sessions move between instances (one reads its secrets from files), the daily quota holds under
// concurrent calls to all three, push messages reach streams held elsewhere, a killed instance loses no
// acknowledged write, and the instances ride out a database restart and report an outage on /healthz.
#include "ServerTestUtil.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUuid>
#include <atomic>
#include <httplib.h>
#include <mutex>
#include <thread>

using namespace servertest;

namespace {

// The third instance is singled out by index 2 in setup, and the kill test reads through 1 +
// checked % 2, so changing this number means revisiting both.
constexpr int kInstances = 3;
// Passed to each instance as its daily quota. It has to stay below the number of calls the quota
// test makes, or nothing would be refused there.
constexpr int kQuota = 50;

// The hosted image model, answering every call with the same picture after a short pause, so calls
// overlap inside the servers.
struct ModelStub {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Built once before the listening thread starts and only read afterwards, so the handler
    // threads share it without a lock.
    std::string reply;

    // Wraps the picture as base64 in the JSON shape of a model answer, then binds, listens on its
    // own thread and returns once the server runs. The port is therefore known and open before an
    // instance is given the address.
    explicit ModelStub(const QByteArray &png)
    {
        const QJsonObject inlineData{{"mimeType", "image/png"}, {"data", QString::fromLatin1(png.toBase64())}};
        const QJsonObject answer{{"candidates", QJsonArray{QJsonObject{
                                                    {"content", QJsonObject{{"parts", QJsonArray{QJsonObject{{"inlineData", inlineData}}}}}},
                                                    {"finishReason", "STOP"}}}}};
        reply = QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString();
        // Enough threads for the 60 calls of the quota test to sleep in the handler at the same
        // time. A smaller pool would queue them here and thin out the overlap inside the
        // instances.
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        // The pattern takes every path, so the stub does not depend on the URL an instance builds
        // for its model.
        server.Post(R"(/.*)", [this](const httplib::Request &, httplib::Response &res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            res.set_content(reply, "application/json");
        });
        // Binding is separate from listening because the system picks the port, and the caller
        // needs it as soon as the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~ModelStub()
    {
        // Stopping makes the listening call return, which lets the join finish. Joining first
        // would wait forever, and destroying a thread that is still joinable ends the program.
        server.stop();
        thread.join();
    }
};

// A status of 0 means that no HTTP answer came at all. The object is empty when the body was not a
// JSON object.
struct Reply {
    int status = 0;
    QJsonObject json;
};

// Opens a client of its own for each call, so the quota test can use it from many threads at once.
// An empty token leaves the Authorization header out.
Reply post(int port, const std::string &path, const QByteArray &body, const QByteArray &token = {},
           const char *contentType = "application/json")
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    httplib::Headers headers;
    if (!token.isEmpty())
        headers.emplace("Authorization", "Bearer " + token.toStdString());
    const auto res = client.Post(path, headers, body.toStdString(), contentType);
    // The result is empty when the connection failed or timed out. The default reply carries
    // status 0, which the quota test takes as its sign to send the call again.
    if (!res)
        return {};
    return {res->status, QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object()};
}

} // namespace

// The slots run in the order they are declared and share one database, so each leaves all three
// instances running for the next. The kill test restarts its victim for this reason, and the test
// that stops the database for good has to stay last.
class ServerScaleOutTest : public QObject {
    Q_OBJECT

    QString m_database;
    // Handed to all three instances as their media folder, so they share files as well as the
    // database.
    QTemporaryDir m_media;
    QTemporaryDir m_secrets;
    std::unique_ptr<ModelStub> m_model;
    // Declared after the folders and the model stub, so even without the cleanup slot the
    // processes are destroyed before the things they use.
    std::vector<std::unique_ptr<ServerProcess>> m_servers;

    // Wraps around, so a running call number spreads the load: calls 0 to 59 give each instance
    // 20.
    ServerProcess &instance(int i) { return *m_servers[size_t(i % kInstances)]; }
    int port(int i) { return instance(i).port(); }

    // Creates a new anonymous user and returns the whole answer, from which the tests take
    // localId, idToken or refreshToken. A failed call gives an empty object, so callers check the
    // field they need.
    QJsonObject signUp(int on)
    {
        return post(port(on), "/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k", R"({"returnSecureToken":true})").json;
    }
    // Each call names a new random device, so the quota test can only come out exact if calls are
    // counted by the account in the token. Without a request id the field is left out.
    Reply generate(int on, const QByteArray &idToken, const QString &prompt, const QString &requestId = {})
    {
        QJsonObject data{{"deviceId", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                         {"mode", "text"},
                         {"images", QJsonArray()},
                         {"prompt", prompt}};
        if (!requestId.isEmpty())
            data.insert("requestId", requestId);
        return post(port(on), "/lumora-local/europe-west1/generate",
                    QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact), idToken);
    }
    // The answer is dropped. A lost acknowledgement would show up only later, as a generation
    // refused for another reason than the quota.
    void acknowledge(int on, const QByteArray &idToken, const QString &requestId)
    {
        const QJsonObject data{{"deviceId", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                               {"requestIds", QJsonArray{requestId}}};
        post(port(on), "/lumora-local/europe-west1/acknowledgeResults",
             QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact), idToken);
    }
    // Writes one string field named v in the typed form of the documents API, with the admin
    // headers.
    HttpReply patchDocument(int on, const QString &path, const QString &value)
    {
        const QJsonObject doc{{"fields", QJsonObject{{"v", QJsonObject{{"stringValue", value}}}}}};
        return http("PATCH", instance(on).documentsUrl() + "/" + path, QJsonDocument(doc).toJson(QJsonDocument::Compact), admin(),
                    10000);
    }
    // Also used to bring a killed instance back: the same process object starts again with the
    // arguments and environment it was created with.
    bool startInstance(int i)
    {
        return m_servers[size_t(i)]->start();
    }

private slots:
    void initTestCase()
    {
        QString reason;
        const auto database = testdb::freshPostgresDatabase(&reason);
        // Without a PostgreSQL to use, the tests are skipped with the reason instead of failing.
        if (!database)
            QSKIP(qPrintable(reason));
        m_database = *database;
        QFile png(testpaths::fixture("coffee.png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        m_model = std::make_unique<ModelStub>(png.readAll());

        QMap<QString, QString> env = knownSecrets();
        env.insert("LUMORA_PROVIDER", "remote");
        env.insert("LUMORA_REMOTE_ENDPOINT", QStringLiteral("http://127.0.0.1:%1").arg(m_model->port));
        env.insert("LUMORA_REMOTE_MODEL", "stub-model");
        env.insert("LUMORA_REMOTE_API_KEY", "stub-key-0123456789");
        // The third instance reads its secrets from files (mounted secrets), the others from the environment.
        QMap<QString, QString> fromFiles = env;
        // The plain variables are taken out so that the files are the only source. Left in, they
        // could hide a file that was never read.
        fromFiles.remove("LUMORA_JWT_SECRET");
        fromFiles.remove("LUMORA_ADMIN_TOKEN");
        // Turns JWT_SECRET into LUMORA_JWT_SECRET_FILE holding the path. The value is written with
        // a line break at its end, which the instance has to ignore for its tokens to match those
        // of the others.
        const auto writeSecret = [&](const QString &name, const QByteArray &value) {
            QFile file(m_secrets.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(value + "\n");
            fromFiles.insert(QStringLiteral("LUMORA_%1_FILE").arg(name), file.fileName());
        };
        writeSecret("JWT_SECRET", kJwtSecret);
        writeSecret("ADMIN_TOKEN", kAdminToken);
        for (int i = 0; i < kInstances; ++i) {
            // Stored before it is started, so that the failure message can still ask it for its
            // error.
            m_servers.push_back(std::make_unique<ServerProcess>(
                QStringList{"--database", m_database, "--media", m_media.path(), "--daily-quota", QString::number(kQuota)},
                i == 2 ? fromFiles : env));
            QVERIFY2(startInstance(i), qPrintable(m_servers.back()->errorString()));
        }
    }

    // The second instance signs with the secret from its environment and the third checks with the
    // one from its file, so the ping also proves that both ways of loading give the same secret.
    void signUpOnOneRefreshOnAnother()
    {
        const QJsonObject user = signUp(0);
        const QString uid = user.value("localId").toString();
        QVERIFY(!uid.isEmpty());
        const QByteArray form = "grant_type=refresh_token&refresh_token=" + user.value("refreshToken").toString().toUtf8();
        const Reply refreshed = post(port(1), "/securetoken.googleapis.com/v1/token?key=k", form, {},
                                     "application/x-www-form-urlencoded");
        QCOMPARE(refreshed.status, 200);
        QCOMPARE(refreshed.json.value("user_id").toString(), uid);
        // The third instance accepts the token the second one signed.
        const Reply ping = post(port(2), "/lumora-local/europe-west1/ping", R"({"data":{}})",
                                refreshed.json.value("id_token").toString().toUtf8());
        QCOMPARE(ping.status, 200);
        QCOMPARE(ping.json.value("result").toObject().value("uid").toString(), uid);
        // A refresh token nobody issued is refused everywhere.
        QCOMPARE(post(port(2), "/securetoken.googleapis.com/v1/token?key=k", "grant_type=refresh_token&refresh_token=forged", {},
                      "application/x-www-form-urlencoded")
                     .status,
                 400);
    }

    // Sixty calls at once, 20 to each instance, against a quota of 50: exactly 50 must bring a
    // picture and 10 must be refused. Instances counting on their own would let all 60 through, as
    // none of them sees more than 20.
    void quotaIsExactAcrossInstances()
    {
        const QByteArray token = signUp(0).value("idToken").toString().toUtf8();
        QVERIFY(!token.isEmpty());
        constexpr int kCalls = 60;
        // Sized up front so that each thread writes only its own slot. The slots are read after
        // the joins, so no lock is needed.
        std::vector<Reply> replies(kCalls);
        std::vector<std::thread> threads;
        for (int i = 0; i < kCalls; ++i)
            threads.emplace_back([&, i] {
                // A call whose connection drops without an answer is sent again under its request id, as the
                // app does: the server runs and charges a request id once, so the count stays exact.
                const QString prompt = QStringLiteral("a lighthouse, call %1").arg(i);
                const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
                // Only a missing answer is repeated, on the same instance and with the same
                // request id. A refusal is an answer and is counted as it stands.
                Reply reply = generate(i, token, prompt, requestId);
                if (reply.status == 0)
                    reply = generate(i, token, prompt, requestId);
                // The app acknowledges a picture once it is filed; unacknowledged ones are kept for pick-up
                // and, past a limit, refuse new runs, which would blur the quota count here.
                if (reply.status == 200)
                    acknowledge(i, token, requestId);
                replies[size_t(i)] = reply;
            });
        for (auto &t : threads)
            t.join();
        int ok = 0, exhausted = 0;
        QStringList other;
        for (const Reply &r : replies) {
            if (r.status == 200 && r.json.value("result").toObject().contains("image"))
                ++ok;
            else if (r.json.value("error").toObject().value("status").toString() == QLatin1String("RESOURCE_EXHAUSTED"))
                ++exhausted;
            else
                other << QStringLiteral("%1 %2").arg(r.status).arg(QString::fromUtf8(QJsonDocument(r.json).toJson(QJsonDocument::Compact)).left(200));
        }
        // Checked before the counts, so that an unexpected answer is printed with its status and
        // text instead of showing up as a number that is off.
        QVERIFY2(other.isEmpty(), qPrintable(other.join('\n')));
        QCOMPARE(ok, kQuota);
        QCOMPARE(exhausted, kCalls - kQuota);
        // The generations log, shared by all three, holds exactly the successful ones.
        QString output;
        // The command runs through the second instance but reads the shared database. Its limit of
        // 1000 is well above the 60 calls, so no row is cut off.
        QCOMPARE(instance(1).runCommand("generations", {"--database", m_database, "--limit", "1000", "--json"}, &output), 0);
        int logged = 0;
        for (const QJsonValue &row : QJsonDocument::fromJson(output.toUtf8()).array())
            logged += row.toObject().value("status").toString() == QLatin1String("OK");
        QCOMPARE(logged, kQuota);
        // Every instance keeps refusing this user today.
        for (int i = 0; i < kInstances; ++i)
            QCOMPARE(generate(i, token, "one more").json.value("error").toObject().value("status").toString(),
                     QStringLiteral("RESOURCE_EXHAUSTED"));
    }

    void pushReachesStreamOnAnotherInstance()
    {
        const QByteArray token = "scaleout-device-token-1";
        QCOMPARE(post(port(1), "/push/v1/subscribe", R"({"token":"scaleout-device-token-1","topic":"all"})").status, 200);

        // A stream held on the third instance, read on a thread until the message arrives.
        std::mutex mutex;
        // The reader thread appends while the test thread searches, so both take the mutex until
        // the reader has been joined.
        std::string received;
        std::atomic<bool> done{false};
        // Lives outside the reader thread so that the test can stop it from here while the request
        // is waiting.
        httplib::Client streamClient("127.0.0.1", port(2));
        streamClient.set_read_timeout(30, 0);
        std::atomic<bool> connected{false};
        std::thread reader([&] {
            // The callback runs for each piece that arrives, and returning false ends the request.
            // The first bytes of any kind set connected, and the message is sent only after that,
            // so the stream is open by then.
            streamClient.Get("/push/v1/stream?token=" + token.toStdString(), [&](const char *data, size_t length) {
                std::lock_guard lock(mutex);
                received.append(data, length);
                connected = true;
                return !done && received.find("event: message") == std::string::npos;
            });
        });
        QTRY_VERIFY_WITH_TIMEOUT(connected.load(), 10000);

        const QJsonObject message{{"topic", "all"}, {"title", "Across"}, {"body", "Sent through the first instance"},
                                  {"data", QJsonObject{{"route", "gallery"}}}};
        const Reply sent = post(port(0), "/push/v1/send", QJsonDocument(message).toJson(QJsonDocument::Compact), kAdminToken);
        QCOMPARE(sent.status, 200);
        const qint64 id = sent.json.value("id").toInteger();
        QVERIFY(id > 0);
        const auto arrived = [&] {
            std::lock_guard lock(mutex);
            return received.find("data: ") != std::string::npos && received.find("Sent through the first instance") != std::string::npos;
        };
        QTRY_VERIFY_WITH_TIMEOUT(arrived(), 10000);
        // The flag ends the callback at its next piece, and the stop wakes a request waiting on a
        // silent stream. After the join nobody else touches the text, so the check below reads it
        // without the lock.
        done = true;
        streamClient.stop();
        reader.join();
        // The event must carry the very id the sending instance returned, which shows that message
        // numbers are common to all instances.
        QVERIFY(QByteArray::fromStdString(received).contains("id: " + QByteArray::number(id) + "\n"));
    }

    void killedInstanceLosesNoAcknowledgedWrite()
    {
        // Writers on the first instance until it is killed; every write it acknowledged must be readable
        // through the others afterwards.
        constexpr int kWriters = 4;
        // One list for each writer, read only after the joins, so they need no lock. The total is
        // atomic because the test thread polls it meanwhile.
        std::vector<std::vector<int>> acknowledged(kWriters);
        std::atomic<int> total{0};
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        const int victimPort = port(0);
        for (int w = 0; w < kWriters; ++w) {
            writers.emplace_back([&, w] {
                httplib::Client client("127.0.0.1", victimPort);
                client.set_read_timeout(10, 0);
                const httplib::Headers headers{{"Authorization", "Bearer " + kAdminToken.toStdString()}};
                for (int n = 0; !stop; ++n) {
                    // The value repeats the document's own id, such as w2-17, so the later read
                    // proves the content and not just that the document exists.
                    const std::string body = R"({"fields":{"v":{"stringValue":"w)" + std::to_string(w) + "-" + std::to_string(n) + R"("}}})";
                    const auto res = client.Patch("/v1/projects/lumora-local/databases/(default)/documents/killed/w"
                                                      + std::to_string(w) + "-" + std::to_string(n),
                                                  headers, body, "application/json");
                    // A write cut off by the kill has no answer and is not recorded. It may or may
                    // not have been stored, and the test claims nothing about it.
                    if (!res)
                        return; // the instance is gone
                    if (res->status == 200) {
                        acknowledged[size_t(w)].push_back(n);
                        ++total;
                    }
                }
            });
        }
        QTRY_VERIFY_WITH_TIMEOUT(total.load() >= 40, 30000);
        // The kill comes before the stop flag, so the writers are still sending when the instance
        // dies. The other order could let them finish quietly, and no write would be interrupted.
        instance(0).kill();
        stop = true;
        for (auto &t : writers)
            t.join();

        int checked = 0;
        for (int w = 0; w < kWriters; ++w) {
            for (const int n : acknowledged[size_t(w)]) {
                const QString id = QStringLiteral("w%1-%2").arg(w).arg(n);
                // Alternates between instances 1 and 2 and never picks 0, which is down at this
                // point.
                const HttpReply reply = get(instance(1 + checked % 2).documentsUrl() + "/killed/" + id);
                QVERIFY2(reply.status == 200, qPrintable(id + " was acknowledged but is gone"));
                QCOMPARE(fieldsOf(reply.json()).at("v").text, id);
                ++checked;
            }
        }
        QVERIFY(checked >= 40);
        // The killed instance comes back on the same database and serves what the others wrote.
        QVERIFY2(startInstance(0), qPrintable(instance(0).errorString()));
        QCOMPARE(patchDocument(1, "killed/after", "written by the second").status, 200);
        QCOMPARE(fieldsOf(get(instance(0).documentsUrl() + "/killed/after").json()).at("v").text, QStringLiteral("written by the second"));
    }

    void analyticsCountsAcrossInstances()
    {
        // One event goes to each instance: anime to the first two and enhance to the third. A
        // count of 2 for anime is only possible if the events of different instances are added up.
        const char *events[][2] = {{"anime", "app"}, {"anime", "app"}, {"enhance", "push"}};
        for (int i = 0; i < 3; ++i) {
            const QJsonObject event{{"name", "template_open"}, {"params", QJsonObject{{"template_id", events[i][0]}, {"source", events[i][1]}}}};
            const QJsonObject body{{"app_instance_id", "0123456789abcdef0123456789ABCDEF"}, {"events", QJsonArray{event}}};
            QCOMPARE(http("POST", instance(i).baseUrl() + "/mp/collect?firebase_app_id=app1&api_secret=s",
                          QJsonDocument(body).toJson(QJsonDocument::Compact), {{"Content-Type", "application/json"}})
                         .status,
                     204);
        }
        QString output;
        QCOMPARE(instance(2).runCommand("analytics", {"--database", m_database, "--by", "template_id", "--json"}, &output), 0);
        QCOMPARE(QJsonDocument::fromJson(output.toUtf8()).array(),
                 QJsonArray({QJsonObject{{"name", "template_open"}, {"value", "anime"}, {"count", 2}},
                             QJsonObject{{"name", "template_open"}, {"value", "enhance"}, {"count", 1}}}));
        // A parameter name is only data.
        QCOMPARE(instance(2).runCommand("analytics", {"--database", m_database, "--by", "x') OR 1=1 --", "--json"}, &output), 0);
        // No event has a parameter of that name, so the list is empty. Had the text been taken as
        // part of the query, its condition would be true for every row.
        QCOMPARE(QJsonDocument::fromJson(output.toUtf8()).array().size(), 0);
    }

    void databaseRestartIsRiddenOut()
    {
        QCOMPARE(patchDocument(0, "restart/before", "x").status, 200);
        QString error;
        QVERIFY2(testdb::restartPostgres(&error), qPrintable(error));
        // Pooled connections broke; the next call reconnects instead of failing.
        for (int i = 0; i < kInstances; ++i) {
            // One call for each instance with no second try here, so it is the instance itself
            // that has to replace its broken connection.
            QCOMPARE(patchDocument(i, QStringLiteral("restart/after%1").arg(i), "y").status, 200);
            QCOMPARE(get(instance(i).documentsUrl() + "/restart/before").status, 200);
        }
    }

    void healthReportsDatabase()
    {
        const HttpReply up = get(instance(1).baseUrl() + "/healthz");
        QCOMPARE(up.status, 200);
        QCOMPARE(up.json().value("database").toString(), QStringLiteral("ok"));
        testdb::stopPostgres(); // last: nothing below needs the database
        const HttpReply down = get(instance(1).baseUrl() + "/healthz");
        QCOMPARE(down.status, 503);
        QCOMPARE(down.json().value("database").toString(), QStringLiteral("unreachable"));
        // Requests that need the database fail cleanly, the process stays up.
        QCOMPARE(get(instance(2).documentsUrl() + "/restart/before").status, 500);
        QVERIFY(instance(2).isRunning());
    }

    void cleanupTestCase()
    {
        // The instances go first because they were given the stub's address as their model, and
        // the stub must outlive them. Both steps do nothing when setup ended early.
        m_servers.clear();
        m_model.reset();
    }
};

LUMORA_TEST_MAIN(ServerScaleOutTest)
#include "tst_server_scaleout.moc"
