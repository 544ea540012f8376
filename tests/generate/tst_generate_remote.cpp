// The remote provider against a stub of the hosted model's REST form, started by the test.
#include "GenerateFunction.h"
#include "GenerateTestSupport.h"
#include "RemoteProvider.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <httplib.h>
#include <thread>

using namespace gentest;
using protocol::CallableError;
using protocol::StatusCode;

// Lets StatusCode be a column type in the QTest data tables, where values are stored by their
// metatype. The macro has to stand outside every namespace and ahead of the first addColumn or
// QFETCH that uses the type.
Q_DECLARE_METATYPE(StatusCode)

namespace {

const QString kUid = QStringLiteral("user-remote");
const QByteArray kKey = "test-key-5f1e9a77";

// The server handles requests on threads of its own while the test thread sets the reply, so the
// handler, answer() and request() take the same mutex. Only the latest request is kept: each new
// one overwrites path, apiKey and body, while calls keeps counting.
struct Stub {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    int status = 200;
    std::string reply;
    std::string path, apiKey, body;
    int calls = 0;

    Stub()
    {
        // The pattern matches every POST path, so a request to a wrong address is still answered
        // and its path recorded. The mistake then shows up as a failed path comparison and not as
        // a 404.
        server.Post(R"(/.*)", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard lock(mutex);
            ++calls;
            path = req.path;
            apiKey = req.get_header_value("x-goog-api-key");
            body = req.body;
            res.status = status;
            res.set_content(reply, "application/json");
        });
        // The system picks a free port, and it is known before the thread starts.
        // listen_after_bind() blocks until stop(), which is why it needs a thread.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Without this wait the destructor could call stop() before the accept loop runs; stop()
        // would then have nothing to end and join() could hang.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~Stub()
    {
        // stop() makes listen_after_bind() return, which lets join() finish. The join can't be
        // left out: destroying a thread that is still joinable terminates the program.
        server.stop();
        thread.join();
    }
    // The reply stays in force for every later request until the next call, also across test
    // functions, so a test that talks to the stub sets its own reply first.
    void answer(int s, const QJsonObject &json)
    {
        std::lock_guard lock(mutex);
        status = s;
        reply = QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString();
    }
    QJsonObject request()
    {
        std::lock_guard lock(mutex);
        // A body that isn't a JSON object gives an empty object here, so a malformed request fails
        // in the caller's comparisons.
        return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
    }
};

// Builds a successful reply around the given bytes, which need not be a picture. With "snake" only
// the keys inline_data and mime_type change their spelling; finishReason keeps its form.
QJsonObject imageReply(const QByteArray &bytes, const char *mime, const char *style = "camel")
{
    const bool snake = QByteArray(style) == "snake";
    const QJsonObject inlineData{{snake ? QStringLiteral("mime_type") : QStringLiteral("mimeType"), QLatin1String(mime)},
                                 {QStringLiteral("data"), QString::fromLatin1(bytes.toBase64())}};
    // The text part comes first, so a provider that looked only at the first part would find no
    // picture.
    const QJsonArray parts{QJsonObject{{QStringLiteral("text"), QStringLiteral("Here you go.")}},
                           QJsonObject{{snake ? QStringLiteral("inline_data") : QStringLiteral("inlineData"), inlineData}}};
    return QJsonObject{{QStringLiteral("candidates"),
                        QJsonArray{QJsonObject{{QStringLiteral("content"), QJsonObject{{QStringLiteral("parts"), parts}}},
                                               {QStringLiteral("finishReason"), QStringLiteral("STOP")}}}}};
}

// A Qt message handler is a plain function pointer and can carry no state, hence the global list.
// Tests clear it before they install the handler, so they see only the messages of their own call.
QStringList g_messages;
void collectMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

} // namespace

// One stub, started in initTestCase(), serves the whole class, while the tests build their own
// environment and provider. Most send a payload through the generate function and then check both
// ends: the result handed to the user and the request the stub recorded. The last two tests change
// process-wide environment variables; the earlier ones pass their settings in directly.
class TestGenerateRemote : public QObject {
    Q_OBJECT

    std::unique_ptr<Stub> m_stub;
    QByteArray m_coffee, m_portrait;

    // Needs the running stub for its port. The endpoint ends in a path of its own, /api, so that
    // restyleRoundTrip() can check that the provider keeps it in front of the API path.
    generate::RemoteSettings settings() const
    {
        generate::RemoteSettings s;
        s.endpoint = QStringLiteral("http://127.0.0.1:%1/api").arg(m_stub->port);
        s.model = QStringLiteral("image-model-1");
        s.apiKey = kKey;
        s.timeoutSeconds = 5;
        return s;
    }

private slots:
    void initTestCase()
    {
        m_stub = std::make_unique<Stub>();
        // The two inputs are encoded differently, coffee as JPEG and the portrait as PNG, so that
        // a request shows by MIME type which picture stands where.
        m_coffee = encode(fixture("coffee.png"));
        m_portrait = encode(fixture("astronaut.png"), ".png");
    }
    void cleanupTestCase() { m_stub.reset(); }

    void restyleRoundTrip()
    {
        // The answer is a different picture from the input, so returning the input by mistake
        // can't satisfy the byte comparison below.
        const QByteArray answer = encode(fixture("chelsea.png"), ".png");
        m_stub->answer(200, imageReply(answer, "image/png"));
        TestEnvironment env;
        generate::RemoteProvider provider(settings());
        QJsonObject data = payload(QStringLiteral("restyle"), {base64(m_coffee)});
        data.insert(QStringLiteral("prompt"), QStringLiteral("a cup, watercolor"));
        QByteArray bytes;
        const cv::Mat picture = replyPicture(generate::handleGenerateWith(env, kUid, data, provider), &bytes);
        QCOMPARE(bytes, answer); // PNG and JPEG answers pass through unchanged
        // 451 is the width of the chelsea picture, which shows that the reply also decodes to the
        // right image.
        QCOMPARE(picture.cols, 451);

        // The path is the endpoint's /api, then /v1beta/models/, then the model from settings(),
        // then the :generateContent method.
        QCOMPARE(QString::fromStdString(m_stub->path), QStringLiteral("/api/v1beta/models/image-model-1:generateContent"));
        QCOMPARE(QByteArray::fromStdString(m_stub->apiKey), kKey);
        const QJsonObject request = m_stub->request();
        const QJsonArray contents = request.value(QStringLiteral("contents")).toArray();
        QCOMPARE(contents.size(), 1);
        const QJsonArray parts = contents.at(0).toObject().value(QStringLiteral("parts")).toArray();
        // One text part and one input picture make two parts, with the text first.
        QCOMPARE(parts.size(), 2);
        // The check is for containment, not equality, which leaves the provider free to put
        // instructions of its own around the user's prompt.
        QVERIFY(parts.at(0).toObject().value(QStringLiteral("text")).toString().contains(QStringLiteral("a cup, watercolor")));
        const QJsonObject inlineData = parts.at(1).toObject().value(QStringLiteral("inlineData")).toObject();
        QCOMPARE(inlineData.value(QStringLiteral("mimeType")).toString(), QStringLiteral("image/jpeg"));
        // The input must arrive byte for byte; encoding it again on the way would change the JPEG
        // data and fail here.
        QCOMPARE(QByteArray::fromBase64(inlineData.value(QStringLiteral("data")).toString().toLatin1()), m_coffee);
        QVERIFY(request.value(QStringLiteral("generationConfig")).toObject().value(QStringLiteral("responseModalities"))
                    .toArray().contains(QStringLiteral("IMAGE")));
        // A delivered picture costs the user one use, and it stays charged.
        QCOMPARE(env.used[kUid], 1);
    }

    // Other formats are converted, but only once their header declares a size within the bound: a
    // small compressed file can declare a canvas of hundreds of megabytes.
    void otherFormatsAreCheckedBeforeDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        const cv::Mat photo = fixture("chelsea.png");
        QTest::newRow("TIFF") << encode(photo, ".tiff") << true;
        QTest::newRow("WebP") << encode(photo, ".webp") << true;
        QTest::newRow("BMP") << encode(photo, ".bmp") << true;
        // 8000 x 8000 is 64 million pixels: 64 MB decoded as gray and 192 MB with three 8-bit
        // channels, although a flat picture like this compresses well.
        QTest::newRow("TIFF of 8000 x 8000") << encode(cv::Mat(8000, 8000, CV_8UC1, cv::Scalar(90)), ".tiff") << false;
        // This is a well-formed binary PGM: 4 x 4 pixels of one byte need 16 bytes, and 16 follow
        // the header. It is to be refused for its format, not for broken data.
        QTest::newRow("unknown format") << QByteArray("P5 4 4 255 0123456789abcdef") << false;
    }
    void otherFormatsAreCheckedBeforeDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        // Each row is labelled image/tiff, so the WebP and BMP rows pass only if a wrong label
        // does no harm.
        m_stub->answer(200, imageReply(bytes, "image/tiff"));
        TestEnvironment env;
        generate::RemoteProvider provider(settings());
        const auto result = generate::handleGenerateWith(env, kUid, payload(QStringLiteral("upscale"), {base64(m_coffee)}), provider);
        if (accepted) {
            QByteArray jpeg;
            QCOMPARE(replyPicture(result, &jpeg).cols, 451);
            // FF D8 opens every JPEG file, so this proves that the accepted formats were converted
            // and not passed through.
            QVERIFY(jpeg.startsWith("\xFF\xD8"));
        } else {
            const auto *error = std::get_if<CallableError>(&result);
            QVERIFY(error);
            QCOMPARE(error->message, QStringLiteral("INTERNAL"));
            QCOMPARE(env.refunded, 1);
        }
    }

    void textAsksForTheRatioAndFaceSwapSendsBoth()
    {
        // This one reply serves both requests below and also covers the snake-case spelling of the
        // picture keys.
        m_stub->answer(200, imageReply(m_coffee, "image/jpeg", "snake"));
        TestEnvironment env;
        generate::RemoteProvider provider(settings());
        QJsonObject text = payload(QStringLiteral("text"), {});
        text.insert(QStringLiteral("prompt"), QStringLiteral("a fox"));
        text.insert(QStringLiteral("aspectRatio"), QStringLiteral("9:16"));
        QVERIFY(!replyPicture(generate::handleGenerateWith(env, kUid, text, provider)).empty());
        QJsonObject request = m_stub->request();
        QCOMPARE(request.value(QStringLiteral("generationConfig")).toObject().value(QStringLiteral("imageConfig")).toObject()
                     .value(QStringLiteral("aspectRatio")).toString(),
                 QStringLiteral("9:16"));

        const QJsonObject swap = payload(QStringLiteral("faceSwap"), {base64(m_portrait), base64(m_coffee)});
        QVERIFY(!replyPicture(generate::handleGenerateWith(env, kUid, swap, provider)).empty());
        // The stub keeps only the latest request, so the first one has to be examined before the
        // swap is sent and the request read again afterwards.
        request = m_stub->request();
        const QJsonArray parts = request.value(QStringLiteral("contents")).toArray().at(0).toObject().value(QStringLiteral("parts")).toArray();
        // One text part plus two pictures. The portrait is the PNG and coffee the JPEG, so the
        // MIME types below prove the order.
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(1).toObject().value(QStringLiteral("inlineData")).toObject().value(QStringLiteral("mimeType")).toString(),
                 QStringLiteral("image/png")); // target first
        QCOMPARE(parts.at(2).toObject().value(QStringLiteral("inlineData")).toObject().value(QStringLiteral("mimeType")).toString(),
                 QStringLiteral("image/jpeg"));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<StatusCode>("code");
        QTest::addColumn<QString>("message");
        const QString busy = QStringLiteral("The image service is busy right now. Please try again in a minute.");
        const QString down = QStringLiteral("The image service can't be reached right now. Please try again later.");
        // Builds the API's error body. The code in it is separate from the HTTP status in the
        // first column, which is what the stub actually answers with.
        auto apiError = [](int code, const char *status, const char *message) {
            return QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code},
                                                                     {QStringLiteral("status"), QLatin1String(status)},
                                                                     {QStringLiteral("message"), QLatin1String(message)}}}};
        };
        // Blocked requests arrive with HTTP 200, here without any candidates and in the next row
        // with a candidate that has no content, so the status code alone can't tell them from
        // success.
        QTest::newRow("prompt blocked") << 200
                                        << QJsonObject{{QStringLiteral("promptFeedback"), QJsonObject{{QStringLiteral("blockReason"), QStringLiteral("SAFETY")}}}}
                                        << StatusCode::FailedPrecondition << "SAFETY_BLOCKED";
        QTest::newRow("image blocked") << 200
                                       << QJsonObject{{QStringLiteral("candidates"), QJsonArray{QJsonObject{{QStringLiteral("finishReason"), QStringLiteral("IMAGE_SAFETY")}}}}}
                                       << StatusCode::FailedPrecondition << "SAFETY_BLOCKED";
        // The model finished normally but sent only words. That counts as an internal failure and
        // not as a safety block.
        QTest::newRow("text only") << 200
                                   << QJsonObject{{QStringLiteral("candidates"), QJsonArray{QJsonObject{
                                                      {QStringLiteral("content"), QJsonObject{{QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("I can't.")}}}}}},
                                                      {QStringLiteral("finishReason"), QStringLiteral("STOP")}}}}}
                                   << StatusCode::Internal << "INTERNAL";
        QTest::newRow("not a picture") << 200 << imageReply("not a picture", "image/png") << StatusCode::Internal << "INTERNAL";
        // The first half of the file still starts with a valid JPEG signature, so recognising the
        // format isn't enough to catch it.
        QTest::newRow("truncated picture") << 200 << imageReply(m_coffee.left(m_coffee.size() / 2), "image/jpeg")
                                           << StatusCode::Internal << "INTERNAL";
        QTest::newRow("empty object") << 200 << QJsonObject{} << StatusCode::Internal << "INTERNAL";
        QTest::newRow("quota") << 429 << apiError(429, "RESOURCE_EXHAUSTED", "Quota exceeded") << StatusCode::ResourceExhausted << busy;
        QTest::newRow("overloaded") << 503 << apiError(503, "UNAVAILABLE", "The model is overloaded") << StatusCode::Unavailable << down;
        QTest::newRow("server error") << 500 << apiError(500, "INTERNAL", "oops") << StatusCode::Internal << "INTERNAL";
        // A rejected key is the operator's problem, so the user sees only INTERNAL.
        QTest::newRow("bad key") << 403 << apiError(403, "PERMISSION_DENIED", "API key not valid") << StatusCode::Internal << "INTERNAL";
        // The status INVALID_ARGUMENT says nothing of safety; in this row only the message text
        // does, and the result must still be SAFETY_BLOCKED.
        QTest::newRow("safety 400") << 400 << apiError(400, "INVALID_ARGUMENT", "Request blocked by safety filters")
                                    << StatusCode::FailedPrecondition << "SAFETY_BLOCKED";
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, reply);
        QFETCH(StatusCode, code);
        QFETCH(QString, message);
        m_stub->answer(status, reply);
        TestEnvironment env;
        generate::RemoteProvider provider(settings());
        g_messages.clear();
        // The handler is in place for this one call and is put back before the first check. A
        // failing QVERIFY or QCOMPARE returns at once and would otherwise leave it installed for
        // later tests.
        const auto previous = qInstallMessageHandler(collectMessages);
        const auto result = generate::handleGenerateWith(env, kUid, payload(QStringLiteral("upscale"), {base64(m_coffee)}), provider);
        qInstallMessageHandler(previous);
        const auto *error = std::get_if<CallableError>(&result);
        QVERIFY(error);
        // Comparing names makes a failure print readable codes.
        QCOMPARE(protocol::statusName(error->code), protocol::statusName(code));
        QCOMPARE(error->message, message);
        // One use is taken before the service is asked and one given back after the failure, so
        // the user pays 1 - 1 = 0.
        QCOMPARE(env.taken, 1);
        QCOMPARE(env.refunded, 1);
        // Whatever is logged about a failure, the API key must not be in it.
        for (const QString &m : std::as_const(g_messages))
            QVERIFY2(!m.contains(QString::fromLatin1(kKey)), qPrintable(m));
    }

    void unreachableService_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<StatusCode>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("connection refused") << false << StatusCode::Unavailable
                                            << "The image service can't be reached right now. Please try again later.";
        QTest::newRow("never answers") << true << StatusCode::DeadlineExceeded
                                       << "The image service took too long to answer. Please try again.";
    }

    void unreachableService()
    {
        QFETCH(bool, listening);
        QFETCH(StatusCode, code);
        QFETCH(QString, message);
        // A bound, listening socket that nobody accepts from answers nothing; port 1 refuses.
        httplib::Server silent;
        // The system completes the connection for the listening socket by itself, so the client
        // connects, sends and then waits for a reply until its timeout. That separates
        // DeadlineExceeded from the refused connection, which is Unavailable.
        const int port = listening ? silent.bind_to_any_port("127.0.0.1") : 1;
        generate::RemoteSettings s = settings();
        s.endpoint = QStringLiteral("http://127.0.0.1:%1").arg(port);
        // The silent row has to wait out the whole timeout, so it is kept to one second.
        s.timeoutSeconds = 1;
        generate::RemoteProvider provider(s);
        TestEnvironment env;
        const auto result = generate::handleGenerateWith(env, kUid, payload(QStringLiteral("upscale"), {base64(m_coffee)}), provider);
        const auto *error = std::get_if<CallableError>(&result);
        QVERIFY(error);
        QCOMPARE(protocol::statusName(error->code), protocol::statusName(code));
        QCOMPARE(error->message, message);
        QCOMPARE(env.used[kUid], 0);
    }

    void selectedByEnvironment()
    {
        m_stub->answer(200, imageReply(m_coffee, "image/jpeg"));
        // The stub has already counted the requests of earlier tests, so only the difference says
        // something about this one.
        const int before = m_stub->calls;
        qputenv("LUMORA_PROVIDER", "remote");
        // No /api here, so the expected path below starts directly with /v1beta.
        qputenv("LUMORA_REMOTE_ENDPOINT", QStringLiteral("http://127.0.0.1:%1").arg(m_stub->port).toLatin1());
        qputenv("LUMORA_REMOTE_MODEL", "env-model");
        qputenv("LUMORA_REMOTE_API_KEY", kKey);
        TestEnvironment env;
        QByteArray bytes;
        replyPicture(generate::handleGenerate(env, kUid, payload(QStringLiteral("upscale"), {base64(m_coffee)})), &bytes);
        QCOMPARE(bytes, m_coffee);
        QCOMPARE(m_stub->calls, before + 1);
        QCOMPARE(QString::fromStdString(m_stub->path), QStringLiteral("/v1beta/models/env-model:generateContent"));

        // Without a key the function answers INTERNAL and says in the log what is missing.
        qunsetenv("LUMORA_REMOTE_API_KEY");
        g_messages.clear();
        const auto previous = qInstallMessageHandler(collectMessages);
        const auto result = generate::handleGenerate(env, kUid, payload(QStringLiteral("upscale"), {base64(m_coffee)}));
        qInstallMessageHandler(previous);
        const auto *error = std::get_if<CallableError>(&result);
        QVERIFY(error);
        QCOMPARE(error->code, StatusCode::Internal);
        QVERIFY(g_messages.join(QLatin1Char('\n')).contains(QStringLiteral("LUMORA_REMOTE_API_KEY")));
        QCOMPARE(env.used[kUid], 1); // the first call only; the failed one was refunded

        qputenv("LUMORA_PROVIDER", "mystery");
        QString why;
        // An unknown provider name yields no provider and a reason naming the variable, rather
        // than a silent fallback to the default.
        QVERIFY(!generate::providerFromEnvironment(&why));
        QVERIFY(why.contains(QStringLiteral("LUMORA_PROVIDER")));
        qunsetenv("LUMORA_PROVIDER");
        // The API key is still unset at this point, so the default provider must not depend on it.
        QVERIFY(generate::providerFromEnvironment(&why));
    }

    void settingsAreChecked_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("missing");
        QTest::newRow("no endpoint") << QString() << "m" << "LUMORA_REMOTE_ENDPOINT";
        QTest::newRow("ftp endpoint") << "ftp://host" << "m" << "LUMORA_REMOTE_ENDPOINT";
        // The model name becomes part of the request path, where a slash or ".." would lead to a
        // different address.
        QTest::newRow("model with a slash") << "https://host" << "../m" << "LUMORA_REMOTE_MODEL";
    }

    void settingsAreChecked()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, model);
        QFETCH(QString, missing);
        // Each row spoils one setting and leaves the others valid, so the error has to name
        // exactly that variable.
        qputenv("LUMORA_REMOTE_ENDPOINT", endpoint.toLatin1());
        qputenv("LUMORA_REMOTE_MODEL", model.toLatin1());
        qputenv("LUMORA_REMOTE_API_KEY", kKey);
        QString error;
        QVERIFY(!generate::RemoteSettings::fromEnvironment(&error));
        QVERIFY2(error.contains(missing), qPrintable(error));
        QVERIFY(!error.contains(QString::fromLatin1(kKey)));
    }
};

LUMORA_TEST_MAIN(TestGenerateRemote)
#include "tst_generate_remote.moc"
