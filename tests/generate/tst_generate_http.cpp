// "generate" over HTTP on a real lumora-server: every mode, the error answers with their HTTP statuses,
// quota and refund, maintenance, hostile bodies, and the operator's generations list.
#include "EngineStandIns.h"
#include "GenerateTestSupport.h"
#include "ServerProcess.h"
#include "TestMain.h"
#include "protocol/CallableStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <httplib.h>
#include <opencv2/imgproc.hpp>
#include <algorithm>
#include <atomic>
#include <thread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace gentest;

namespace {

const QString kAdmin = QStringLiteral("generate-admin-token-0123456789abcdef");

struct Reply {
    int status = 0;
    QJsonObject json;
};

} // namespace

class TestGenerateHttp : public QObject {
    Q_OBJECT

    // The users here share one device: the quota is counted per user alone.
    ServerProcess m_server{{QStringLiteral("--daily-quota"), QStringLiteral("2"), QStringLiteral("--device-quota"), QStringLiteral("0")},
                           {{QStringLiteral("LUMORA_ADMIN_TOKEN"), kAdmin}}};
    QString m_coffee, m_cat, m_portrait, m_mirrored;
    QByteArray m_coffeeBytes;

    Reply send(const std::string &path, const std::string &body, const QByteArray &token,
               const char *contentType = "application/json")
    {
        httplib::Client client("127.0.0.1", m_server.port());
        client.set_read_timeout(120, 0);
        httplib::Headers headers;
        if (!token.isEmpty())
            headers.emplace("Authorization", "Bearer " + token.toStdString());
        const auto res = client.Post(path, headers, body, contentType);
        if (!res)
            return {};
        return {res->status, QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object()};
    }

    Reply call(const QByteArray &token, const QJsonValue &data)
    {
        const QJsonObject envelope{{QStringLiteral("data"), data}};
        return send("/lumora-local/europe-west1/generate", QJsonDocument(envelope).toJson(QJsonDocument::Compact).toStdString(), token);
    }

    QByteArray signUp()
    {
        const Reply r = send("/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k", R"({"returnSecureToken":true})", {});
        return r.json.value(QStringLiteral("idToken")).toString().toLatin1();
    }

    bool writeDocument(const QString &path, const protocol::ValueMap &fields)
    {
        httplib::Client client("127.0.0.1", m_server.port());
        const std::string url = QUrl(m_server.documentsUrl() + QLatin1Char('/') + path).path(QUrl::FullyEncoded).toStdString();
        const QJsonObject body{{QStringLiteral("fields"), protocol::fieldsToJson(fields)}};
        const auto res = client.Patch(url, {{"Authorization", "Bearer " + kAdmin.toStdString()}},
                                      QJsonDocument(body).toJson().toStdString(), "application/json");
        return res && res->status == 200;
    }

    static cv::Mat picture(const Reply &r)
    {
        const auto bytes = QByteArray::fromBase64Encoding(
            r.json.value(QStringLiteral("result")).toObject().value(QStringLiteral("image")).toString().toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
        return bytes ? decode(*bytes) : cv::Mat();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        QVERIFY(writeDocument(QStringLiteral("templates/duo"),
                              {{QStringLiteral("title"), text(QStringLiteral("Duo"))},
                               {QStringLiteral("category"), text(QStringLiteral("Friends"))},
                               {QStringLiteral("prompt"), text(QStringLiteral("{text} together, watercolor"))},
                               {QStringLiteral("textDefault"), text(QStringLiteral("two friends"))},
                               {QStringLiteral("inputs"), textList({QStringLiteral("You"), QStringLiteral("Friend")})}}));
        QVERIFY(writeDocument(QStringLiteral("templates/retired"),
                              {{QStringLiteral("title"), text(QStringLiteral("Retired"))},
                               {QStringLiteral("isActive"), boolean(false)}}));
        const cv::Mat coffee = fixture("coffee.png"), portrait = fixture("astronaut.png");
        m_coffeeBytes = encode(coffee);
        m_coffee = base64(m_coffeeBytes);
        m_cat = jpegBase64(fixture("chelsea.png"));
        m_portrait = jpegBase64(portrait);
        cv::Mat mirrored;
        cv::flip(portrait, mirrored, 1);
        m_mirrored = jpegBase64(mirrored);
    }

    void modes_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QSize>("size");
        QJsonObject text = payload(QStringLiteral("text"), {});
        text.insert(QStringLiteral("prompt"), QStringLiteral("a fox, anime illustration"));
        text.insert(QStringLiteral("aspectRatio"), QStringLiteral("16:9"));
        QJsonObject restyle = payload(QStringLiteral("restyle"), {m_coffee});
        restyle.insert(QStringLiteral("prompt"), QStringLiteral("pencil sketch"));
        QJsonObject tpl = payload(QStringLiteral("template"), {m_cat, m_coffee});
        tpl.insert(QStringLiteral("templateId"), QStringLiteral("duo"));
        tpl.insert(QStringLiteral("text"), QString());
        tpl.insert(QStringLiteral("option"), QString());
        QTest::newRow("text") << text << QSize(1536, 864);
        QTest::newRow("restyle") << restyle << QSize(600, 400);
        QTest::newRow("upscale") << payload(QStringLiteral("upscale"), {m_coffee}) << QSize(1200, 800);
        QTest::newRow("faceSwap") << payload(QStringLiteral("faceSwap"), {m_portrait, m_mirrored}) << QSize(512, 512);
        QTest::newRow("template") << tpl << QSize(1536, 527);
    }

    void modes()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QSize, size);
        const Reply r = call(signUp(), data);
        QCOMPARE(r.status, 200);
        const cv::Mat p = picture(r);
        QCOMPARE(QSize(p.cols, p.rows), size);
    }

    void errors_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("http");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        auto body = [](const QJsonObject &data) {
            return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
        };
        QByteArray bomb = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452000186A0000186A00802000000");
        bomb += QByteArray(4, '\0');
        QJsonObject many = payload(QStringLiteral("restyle"), {});
        QJsonArray images;
        for (int i = 0; i < 10000; ++i)
            images.append(QStringLiteral("AAAA"));
        many.insert(QStringLiteral("images"), images);
        QJsonObject missing = payload(QStringLiteral("template"), {m_coffee});
        missing.insert(QStringLiteral("templateId"), QStringLiteral("retired"));

        QTest::newRow("not signed in") << body(payload(QStringLiteral("upscale"), {m_coffee})) << false << 401
                                       << "UNAUTHENTICATED" << "Unauthenticated";
        QTest::newRow("not an envelope") << QByteArray(R"({"mode":"text"})") << true << 400 << "INVALID_ARGUMENT" << "Bad Request";
        QTest::newRow("unknown mode") << body(payload(QStringLiteral("poster"), {})) << true << 400 << "INVALID_ARGUMENT"
                                      << "mode must be one of \"template\", \"text\", \"restyle\", \"faceSwap\", \"upscale\".";
        QTest::newRow("10,000 images") << body(many) << true << 400 << "INVALID_ARGUMENT"
                                       << "images holds 10000 pictures; at most 8 are accepted.";
        QTest::newRow("invalid Base64") << body(payload(QStringLiteral("upscale"), {QStringLiteral("not base64!")})) << true << 400
                                        << "INVALID_ARGUMENT" << "The image is not valid Base64.";
        QTest::newRow("PNG declaring 100000x100000") << body(payload(QStringLiteral("upscale"), {base64(bomb)})) << true << 400
                                                     << "INVALID_ARGUMENT" << "The image is larger than 50 megapixels.";
        QTest::newRow("truncated JPEG") << body(payload(QStringLiteral("upscale"), {base64(m_coffeeBytes.left(5000))})) << true
                                        << 400 << "INVALID_ARGUMENT" << "The image is a truncated or damaged JPEG picture.";
        QTest::newRow("non-image bytes") << body(payload(QStringLiteral("upscale"), {base64("%PDF-1.4 hello")})) << true << 400
                                         << "INVALID_ARGUMENT" << "The image is not a PNG or JPEG picture.";
        QTest::newRow("template switched off") << body(missing) << true << 404 << "NOT_FOUND" << "This template is no longer available.";
        QTest::newRow("no face") << body(payload(QStringLiteral("faceSwap"), {m_portrait, m_coffee})) << true << 400
                                 << "FAILED_PRECONDITION" << "SAFETY_BLOCKED";
    }

    void errors()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, signedIn);
        QFETCH(int, http);
        QFETCH(QString, status);
        QFETCH(QString, message);
        const Reply r = send("/lumora-local/europe-west1/generate", body.toStdString(), signedIn ? signUp() : QByteArray());
        QCOMPARE(r.status, http);
        const QJsonObject error = r.json.value(QStringLiteral("error")).toObject();
        QCOMPARE(error.value(QStringLiteral("status")).toString(), status);
        QCOMPARE(error.value(QStringLiteral("message")).toString(), message);
    }

    void quotaAndRefund()
    {
        const QByteArray token = signUp();
        const QJsonObject upscale = payload(QStringLiteral("upscale"), {m_cat});
        QCOMPARE(call(token, upscale).status, 200);
        // Blocked and failed calls give their unit back, so the second success still fits in a quota of two.
        QCOMPARE(call(token, payload(QStringLiteral("faceSwap"), {m_coffee, m_portrait})).status, 400);
        QCOMPARE(call(token, upscale).status, 200);
        const Reply third = call(token, upscale);
        QCOMPARE(third.status, 429);
        const QJsonObject error = third.json.value(QStringLiteral("error")).toObject();
        QCOMPARE(error.value(QStringLiteral("status")).toString(), QStringLiteral("RESOURCE_EXHAUSTED"));
        QCOMPARE(error.value(QStringLiteral("message")).toString(),
                 QStringLiteral("You've used all of today's creations. Please come back tomorrow."));
        // Someone else still can.
        QCOMPARE(call(signUp(), upscale).status, 200);
    }

    void busyBeyondTheQueue()
    {
        // One computes, one waits; the other callers of a burst are turned away without being charged.
        ServerProcess server({QStringLiteral("--generation-workers"), QStringLiteral("1"), QStringLiteral("--generation-queue"),
                              QStringLiteral("1"), QStringLiteral("--daily-quota"), QStringLiteral("4")});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        const auto post = [&](const QByteArray &token, const QJsonObject &data, Reply *reply) {
            httplib::Client client("127.0.0.1", server.port());
            client.set_read_timeout(120, 0);
            const std::string body = QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact).toStdString();
            const auto res = client.Post("/lumora-local/europe-west1/generate", {{"Authorization", "Bearer " + token.toStdString()}},
                                         body, "application/json");
            if (res)
                *reply = {res->status, QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object()};
        };
        Reply r;
        httplib::Client signUpClient("127.0.0.1", server.port());
        const auto signedUp = signUpClient.Post("/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k", R"({"returnSecureToken":true})",
                                                "application/json");
        QVERIFY(signedUp && signedUp->status == 200);
        const QByteArray token = QJsonDocument::fromJson(QByteArray::fromStdString(signedUp->body))
                                     .object().value(QStringLiteral("idToken")).toString().toLatin1();

        // A 1536-pixel painting takes far longer than sending six requests.
        QJsonObject text = payload(QStringLiteral("text"), {});
        text.insert(QStringLiteral("prompt"), QStringLiteral("a lighthouse at dusk, oil painting"));
        constexpr int kCalls = 6;
        std::vector<Reply> replies(kCalls);
        std::vector<int> finished(kCalls);
        std::atomic<int> sequence{0};
        std::vector<std::thread> callers;
        for (int i = 0; i < kCalls; ++i)
            callers.emplace_back([&, i] {
                post(token, text, &replies[size_t(i)]);
                finished[size_t(i)] = sequence++;
            });
        for (auto &c : callers)
            c.join();

        int ok = 0, lastBusy = -1;
        std::vector<int> okFinished;
        for (int i = 0; i < kCalls; ++i) {
            const Reply &reply = replies[size_t(i)];
            if (reply.status == 200) {
                ++ok;
                okFinished.push_back(finished[size_t(i)]);
                continue;
            }
            QCOMPARE(reply.status, 429);
            const QJsonObject error = reply.json.value(QStringLiteral("error")).toObject();
            QCOMPARE(error.value(QStringLiteral("status")).toString(), QStringLiteral("RESOURCE_EXHAUSTED"));
            QCOMPARE(error.value(QStringLiteral("message")).toString(), QStringLiteral("The server is busy. Please try again in a minute."));
            lastBusy = std::max(lastBusy, finished[size_t(i)]);
        }
        QCOMPARE(ok, 2); // the one computing and the one that waited
        std::sort(okFinished.begin(), okFinished.end());
        QVERIFY2(lastBusy < okFinished.back(), "a busy answer waited for a turn");

        // Nothing was charged for the busy answers: the rest of the quota of four is still there.
        const QJsonObject upscale = payload(QStringLiteral("upscale"), {m_coffee});
        for (int i = ok; i < 4; ++i) {
            post(token, upscale, &r);
            QCOMPARE(r.status, 200);
        }
        post(token, upscale, &r);
        QCOMPARE(r.status, 429);
        QCOMPARE(r.json.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString(),
                 QStringLiteral("You've used all of today's creations. Please come back tomorrow."));
    }

    void maintenance()
    {
        QVERIFY(writeDocument(QStringLiteral("config/app"), {{QStringLiteral("maintenance"), boolean(true)}}));
        const Reply r = call(signUp(), payload(QStringLiteral("upscale"), {m_cat}));
        QVERIFY(writeDocument(QStringLiteral("config/app"), {{QStringLiteral("maintenance"), boolean(false)}}));
        QCOMPARE(r.status, 503);
        const QJsonObject error = r.json.value(QStringLiteral("error")).toObject();
        QCOMPARE(error.value(QStringLiteral("status")).toString(), QStringLiteral("UNAVAILABLE"));
        QCOMPARE(error.value(QStringLiteral("message")).toString(), QStringLiteral("MAINTENANCE"));
        QCOMPARE(call(signUp(), payload(QStringLiteral("upscale"), {m_cat})).status, 200);
    }

    void hugeBodyIsRefused()
    {
        // 200 MB streamed in 1 MB pieces: the server reads past it without holding it and answers 413.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(m_server.port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
        const qint64 total = 200LL * 1024 * 1024;
        const QByteArray head = "POST /lumora-local/europe-west1/generate HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/json\r\nAuthorization: Bearer " + signUp()
                                + "\r\nContent-Length: " + QByteArray::number(total) + "\r\n\r\n";
        QCOMPARE(::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL), ssize_t(head.size()));
        const QByteArray chunk(1024 * 1024, 'A');
        for (qint64 sent = 0; sent < total;) {
            const ssize_t n = ::send(fd, chunk.constData(), size_t(std::min<qint64>(chunk.size(), total - sent)), MSG_NOSIGNAL);
            if (n <= 0)
                break; // the server may stop reading once it has answered
            sent += n;
        }
        timeval timeout{30, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char buffer[512] = {};
        const ssize_t n = ::recv(fd, buffer, sizeof buffer - 1, 0);
        ::close(fd);
        QVERIFY(n > 0);
        QVERIFY2(QByteArray(buffer).startsWith("HTTP/1.1 413"), buffer);
    }

    void generationsAreListedWithoutPrompts()
    {
        QJsonObject text = payload(QStringLiteral("text"), {});
        text.insert(QStringLiteral("prompt"), QStringLiteral("my private zebra picnic"));
        QCOMPARE(call(signUp(), text).status, 200);
        QString output;
        QCOMPARE(m_server.runCommand(QStringLiteral("generations"), {QStringLiteral("--json"), QStringLiteral("--limit"), QStringLiteral("500")},
                                     &output),
                 0);
        const QJsonArray rows = QJsonDocument::fromJson(output.toUtf8()).array();
        QVERIFY(!rows.isEmpty());
        QStringList statuses;
        for (const auto &row : rows)
            statuses << row.toObject().value(QStringLiteral("status")).toString();
        for (const char *s : {"OK", "INVALID_ARGUMENT", "NOT_FOUND", "FAILED_PRECONDITION", "RESOURCE_EXHAUSTED", "UNAVAILABLE"})
            QVERIFY2(statuses.contains(QLatin1String(s)), s);
        const QJsonObject newest = rows.first().toObject();
        QCOMPARE(newest.value(QStringLiteral("mode")).toString(), QStringLiteral("text"));
        QCOMPARE(newest.value(QStringLiteral("deviceId")).toString(), kDevice);
        QVERIFY(newest.value(QStringLiteral("outputBytes")).toInteger() > 0);
        // Only what was depicted (dictionary words and motifs) is kept, never the prompt's other text.
        QVERIFY(!output.contains(QStringLiteral("private")));
        QVERIFY(!output.contains(QStringLiteral("my ")));
        QCOMPARE(newest.value(QStringLiteral("depicted")).toObject().value(QStringLiteral("subjects")).toArray().first()
                     .toObject().value(QStringLiteral("motif")).toString(),
                 QStringLiteral("zebra"));
    }

    void textToImageIsLoggedWithWhatItShows()
    {
        QJsonObject text = payload(QStringLiteral("text"), {});
        text.insert(QStringLiteral("prompt"), QStringLiteral("zwei rote Katzen neben einem Fahrrad"));
        QCOMPARE(call(signUp(), text).status, 200);
        QString output;
        QCOMPARE(m_server.runCommand(QStringLiteral("generations"), {QStringLiteral("--json"), QStringLiteral("--limit"), QStringLiteral("1")},
                                     &output),
                 0);
        const QJsonObject depicted = QJsonDocument::fromJson(output.toUtf8()).array().first().toObject()
                                         .value(QStringLiteral("depicted")).toObject();
        const QJsonArray subjects = depicted.value(QStringLiteral("subjects")).toArray();
        QCOMPARE(subjects.size(), 2);
        QCOMPARE(subjects[0].toObject().value(QStringLiteral("motif")).toString(), QStringLiteral("cat"));
        QCOMPARE(subjects[0].toObject().value(QStringLiteral("count")).toInt(), 2);
        QCOMPARE(subjects[0].toObject().value(QStringLiteral("colour")).toString(), QStringLiteral("red"));
        QCOMPARE(subjects[1].toObject().value(QStringLiteral("motif")).toString(), QStringLiteral("bicycle"));
        QCOMPARE(subjects[1].toObject().value(QStringLiteral("relation")).toString(), QStringLiteral("next to"));
        // The table for an operator says it in one line.
        QCOMPARE(m_server.runCommand(QStringLiteral("generations"), {QStringLiteral("--limit"), QStringLiteral("1")}, &output), 0);
        QVERIFY2(output.contains(QStringLiteral("katzen \u2192 cat \u00d72 (red)")), qPrintable(output));
    }

    void modelOnlyToolsFollowTheProvider_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("faceSwap");
        QTest::newRow("local") << QStringLiteral("local") << false << true;
        QTest::newRow("remote") << QStringLiteral("remote") << true << true;
        QTest::newRow("comfyui") << QStringLiteral("comfyui") << true << false;
        QTest::newRow("sdapi") << QStringLiteral("sdapi") << true << false;
        QTest::newRow("images") << QStringLiteral("images") << true << false;
    }

    void modelOnlyToolsFollowTheProvider()
    {
        // The demo bundle marks colourising as needing a model: the local provider cannot honour it, so no
        // document read shows it while the server runs the local provider. The engines do not swap faces,
        // so the app's face swap switch reads off with them.
        QFETCH(QString, provider);
        QFETCH(bool, offered);
        QFETCH(bool, faceSwap);
        // Nothing listens there: reads never reach the engine.
        ServerProcess server({}, {{QStringLiteral("LUMORA_PROVIDER"), provider},
                                  {QStringLiteral("LUMORA_COMFYUI_URL"), QStringLiteral("http://127.0.0.1:9")},
                                  {QStringLiteral("LUMORA_COMFYUI_CHECKPOINT"), QStringLiteral("model.safetensors")},
                                  {QStringLiteral("LUMORA_SDAPI_URL"), QStringLiteral("http://127.0.0.1:9")},
                                  {QStringLiteral("LUMORA_IMAGES_URL"), QStringLiteral("http://127.0.0.1:9/v1")},
                                  {QStringLiteral("LUMORA_IMAGES_MODEL"), QStringLiteral("picture-model")}});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QVERIFY(server.seed(testpaths::sourceDir() + QStringLiteral("/resources/demo-bundle.json")));
        httplib::Client client("127.0.0.1", server.port());
        const std::string docs = QUrl(server.documentsUrl()).path(QUrl::FullyEncoded).toStdString();

        const auto one = client.Get(docs + "/templates/colorize");
        QVERIFY(one);
        QCOMPARE(one->status, offered ? 200 : 404);
        QCOMPARE(client.Get(docs + "/templates/watercolor")->status, 200);

        // Listed page by page: the hidden one does not end a page early nor appear on any.
        QStringList listed;
        std::string token;
        for (int page = 0; page < 50; ++page) {
            const auto res = client.Get(docs + "/templates?pageSize=4" + (token.empty() ? "" : "&pageToken=" + token));
            QVERIFY(res && res->status == 200);
            const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
            for (const QJsonValue &d : o.value(QStringLiteral("documents")).toArray())
                listed << d.toObject().value(QStringLiteral("name")).toString().section(QLatin1Char('/'), -1);
            token = o.value(QStringLiteral("nextPageToken")).toString().toStdString();
            if (token.empty())
                break;
        }
        QCOMPARE(listed.contains(QStringLiteral("colorize")), offered);
        QVERIFY(listed.contains(QStringLiteral("watercolor")));
        QCOMPARE(listed.size(), offered ? 34 : 25);

        const QJsonObject query{{QStringLiteral("structuredQuery"),
                                 QJsonObject{{QStringLiteral("from"), QJsonArray{QJsonObject{{QStringLiteral("collectionId"), QStringLiteral("templates")}}}}}}};
        const auto queried = client.Post(docs + ":runQuery", QJsonDocument(query).toJson().toStdString(), "application/json");
        QVERIFY(queried && queried->status == 200);
        QCOMPARE(QByteArray::fromStdString(queried->body).contains("templates/colorize\""), offered);

        const QString name = QStringLiteral("projects/%1/databases/(default)/documents/templates/colorize").arg(server.projectId());
        const QJsonObject batch{{QStringLiteral("documents"), QJsonArray{name}}};
        const auto got = client.Post(docs + ":batchGet", QJsonDocument(batch).toJson().toStdString(), "application/json");
        QVERIFY(got && got->status == 200);
        QCOMPARE(QByteArray::fromStdString(got->body).contains("\"found\""), offered);

        const auto config = client.Get(docs + "/config/app");
        QVERIFY(config && config->status == 200);
        const QJsonObject fields = QJsonDocument::fromJson(QByteArray::fromStdString(config->body)).object().value(QStringLiteral("fields")).toObject();
        QCOMPARE(fields.value(QStringLiteral("faceSwapEnabled")).toObject().value(QStringLiteral("booleanValue")).toBool(), faceSwap);
        QVERIFY(fields.contains(QStringLiteral("maintenance"))); // the rest of the settings as stored

        if (!offered) { // an app that still shows the card gets the "no longer available" answer
            QJsonObject tpl = payload(QStringLiteral("template"), {m_portrait});
            tpl.insert(QStringLiteral("templateId"), QStringLiteral("colorize"));
            const QJsonObject envelope{{QStringLiteral("data"), tpl}};
            const auto token = client.Post("/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k", R"({"returnSecureToken":true})",
                                           "application/json");
            const QByteArray id = QJsonDocument::fromJson(QByteArray::fromStdString(token->body)).object().value(QStringLiteral("idToken")).toString().toLatin1();
            const auto res = client.Post("/lumora-local/europe-west1/generate", {{"Authorization", "Bearer " + id.toStdString()}},
                                         QJsonDocument(envelope).toJson().toStdString(), "application/json");
            QVERIFY(res);
            QCOMPARE(res->status, 404);
        }
    }

    void anEnginesProgressAndCancelReachTheApp()
    {
        // The streaming form on a real server: the engine's progress arrives as stage chunks; the user's
        // cancel reaches the engine as an interrupt and the creation is given back.
        standin::SdApi engine;
        engine.answer = encode(fixture("astronaut.png"), ".png").toStdString();
        engine.hold = true;
        ServerProcess server({QStringLiteral("--daily-quota"), QStringLiteral("1")},
                             {{QStringLiteral("LUMORA_PROVIDER"), QStringLiteral("sdapi")},
                              {QStringLiteral("LUMORA_SDAPI_URL"), engine.url()}});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(120, 0);
        const auto signedUp = client.Post("/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k", R"({"returnSecureToken":true})", "application/json");
        QVERIFY(signedUp);
        const std::string token = QJsonDocument::fromJson(QByteArray::fromStdString(signedUp->body)).object().value(QStringLiteral("idToken")).toString().toStdString();
        const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        auto stream = [&](const QJsonObject &data, bool cancelHalfway) {
            httplib::Request req;
            req.method = "POST";
            req.path = "/lumora-local/europe-west1/generate";
            req.headers = {{"Authorization", "Bearer " + token}, {"Accept", "text/event-stream"}, {"Content-Type", "application/json"}};
            req.body = QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact).toStdString();
            protocol::StreamReader reader;
            std::vector<QJsonObject> chunks;
            bool cancelled = false;
            req.content_receiver = [&](const char *bytes, size_t n, uint64_t, uint64_t) {
                for (auto &event : reader.feed(QByteArray(bytes, qsizetype(n))))
                    if (auto *message = std::get_if<protocol::StreamReader::Message>(&event)) {
                        chunks.push_back(message->chunk.toObject());
                        const bool engineSaidSo = chunks.back().value(QStringLiteral("stage")).toString() == QLatin1String("painting")
                                                  && chunks.back().value(QStringLiteral("progress")).toDouble() > 0.3;
                        if (engineSaidSo && !cancelled) {
                            cancelled = true;
                            if (cancelHalfway) {
                                httplib::Client other("127.0.0.1", server.port());
                                other.Post("/lumora-local/europe-west1/cancelGeneration", {{"Authorization", "Bearer " + token}},
                                           QJsonDocument(QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("deviceId"), kDevice}, {QStringLiteral("requestId"), requestId}}}})
                                               .toJson(QJsonDocument::Compact).toStdString(), "application/json");
                            } else {
                                std::lock_guard lock(engine.mutex);
                                engine.hold = false;
                                ++engine.interrupts; // the held job finishes
                                engine.changed.notify_all();
                            }
                        }
                    }
                return true;
            };
            httplib::Response res;
            httplib::Error error = httplib::Error::Success;
            client.send(req, res, error);
            return std::make_pair(chunks, reader.final());
        };

        QJsonObject data = payload(QStringLiteral("text"), {});
        data.insert(QStringLiteral("prompt"), QStringLiteral("a lighthouse"));
        data.insert(QStringLiteral("requestId"), requestId);
        const auto [chunks, final] = stream(data, true);
        QVERIFY(!chunks.empty());
        QVERIFY(final);
        const auto *error = std::get_if<protocol::CallableError>(&*final);
        QVERIFY2(error, "the cancelled run answered a picture");
        QCOMPARE(protocol::statusName(error->code), QStringLiteral("CANCELLED"));
        {
            std::lock_guard lock(engine.mutex);
            QCOMPARE(engine.interrupts, 1);
            QCOMPARE(engine.interruptsWhileIdle, 0);
            engine.hold = true;
        }

        // The quota of one was given back: a second run goes through, with the engine's progress.
        data.insert(QStringLiteral("requestId"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        const auto [second, picture] = stream(data, false);
        QVERIFY(picture && std::get_if<QJsonValue>(&*picture));
        QVERIFY(std::any_of(second.begin(), second.end(), [](const QJsonObject &c) {
            return c.value(QStringLiteral("stage")).toString() == QLatin1String("painting") && c.value(QStringLiteral("progress")).toDouble() > 0.3;
        }));
        QVERIFY(engine.problems.isEmpty());
    }

    void anEngineWithoutItsSettingsStopsTheStart_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("named");
        QTest::newRow("comfyui") << QStringLiteral("comfyui") << QStringLiteral("LUMORA_COMFYUI_URL");
        QTest::newRow("sdapi") << QStringLiteral("sdapi") << QStringLiteral("LUMORA_SDAPI_URL");
        QTest::newRow("images") << QStringLiteral("images") << QStringLiteral("LUMORA_IMAGES_URL");
    }
    void anEngineWithoutItsSettingsStopsTheStart()
    {
        QFETCH(QString, provider);
        QFETCH(QString, named);
        QTemporaryDir data;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMORA_PROVIDER"), provider);
        for (const char *name : {"LUMORA_COMFYUI_URL", "LUMORA_SDAPI_URL", "LUMORA_IMAGES_URL"})
            env.remove(QLatin1String(name));
        process.setProcessEnvironment(env);
        process.start(testpaths::serverBinary(), {QStringLiteral("serve"), QStringLiteral("--port"), QStringLiteral("0"),
                                                  QStringLiteral("--data"), data.path()});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY(process.exitCode() != 0);
        const QString said = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(said.contains(named), qPrintable(said));
        QVERIFY(!QString::fromUtf8(process.readAllStandardOutput()).contains(QLatin1String("listening")));
    }

    void missingTextToImageDataIsRefusedAtStartUp()
    {
        ServerProcess server({}, {{QStringLiteral("LUMORA_CLDR_DIR"), QStringLiteral("/nonexistent/cldr")}});
        QString output;
        QCOMPARE(server.runCommand(QStringLiteral("serve"), {QStringLiteral("--port"), QStringLiteral("0")}, &output, 30000), 1);
        QVERIFY2(output.contains(QStringLiteral("/nonexistent/cldr/annotations/en.xml is missing (Debian package unicode-cldr-core")),
                 qPrintable(output));
    }

    void missingLandmarkModelFallsBackToFaceBoxes()
    {
        ServerProcess server({}, {{QStringLiteral("LUMORA_FACE_LANDMARKS"), QStringLiteral("/nonexistent/landmarks.dat")}});
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(120, 0);
        const auto token = client.Post("/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k", R"({"returnSecureToken":true})",
                                       "application/json");
        const QByteArray id = QJsonDocument::fromJson(QByteArray::fromStdString(token->body)).object().value(QStringLiteral("idToken")).toString().toLatin1();
        const QJsonObject envelope{{QStringLiteral("data"), payload(QStringLiteral("faceSwap"), {m_portrait, m_mirrored})}};
        for (int i = 0; i < 2; ++i) {
            const auto res = client.Post("/lumora-local/europe-west1/generate", {{"Authorization", "Bearer " + id.toStdString()}},
                                         QJsonDocument(envelope).toJson().toStdString(), "application/json");
            QVERIFY(res);
            QCOMPARE(res->status, 200);
        }
    }
};

LUMORA_TEST_MAIN(TestGenerateHttp)
#include "tst_generate_http.moc"
