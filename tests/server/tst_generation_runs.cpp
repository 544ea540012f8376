// "generate" with request ids on a real lumora-server: the streaming form (stage chunks, then the
// result or error), de-duplication, cancellation with refund, results kept for pick-up per user, and
// the plain form unchanged.
#include "ServerProcess.h"
#include "TestMain.h"
#include "TestPaths.h"

#include "core/Store.h"
#include "http/Functions.h"
#include "protocol/CallableStream.h"
#include "protocol/Extensions.h"
#include "protocol/TypedValue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>
#include <httplib.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>

namespace {

const QString kDevice = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

// An empty token stands for a caller who is not signed in: call() then sends no Authorization
// header.
struct User {
    QByteArray token;
    QString uid;
};

// What one streaming call brought. The chunks are in order of arrival, and final stays empty when
// the stream broke off before a result or an error.
struct Streamed {
    int status = 0;
    QByteArray contentType;
    std::vector<QJsonObject> chunks;
    std::optional<protocol::CallableResult> final;
};

// Upper case without braces. Some tests change the case on purpose to show that the server treats
// both spellings as one request.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString jpegBase64(const cv::Mat &image)
{
    std::vector<uchar> buf;
    cv::imencode(".jpg", image, buf);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(buf.data()), qsizetype(buf.size())).toBase64());
}

} // namespace

// The tests share one server process, and those that generate sign up users of their own, so
// quotas, kept results and log rows do not mix. The daily quota of 30 is above the 24 calls that
// the largest test makes for one user, so the refusals there come from the limit on waiting
// results and not from the quota.
class TestGenerationRuns : public QObject {
    Q_OBJECT

    // Every user here generates on the same device and signs up from the same address.
    ServerProcess m_server{{QStringLiteral("--daily-quota"), QStringLiteral("30"), QStringLiteral("--device-quota"),
                            QStringLiteral("0"), QStringLiteral("--signups-per-hour"), QStringLiteral("0")}};
    QString m_bigPhoto;   // an upscale of this takes long enough to be cancelled halfway
    QString m_smallPhoto;

    // Each call gets its own connection, so calls may overlap, from other threads or from inside a
    // running stream. The long read timeout leaves room for a slow upscale in the plain form,
    // which sends its answer only at the end.
    httplib::Client client(int readTimeout = 120)
    {
        httplib::Client c("127.0.0.1", m_server.port());
        c.set_read_timeout(readTimeout, 0);
        return c;
    }

    // Without an answer the user is empty, and the checks that follow in the test fail on it.
    User signUp()
    {
        auto c = client();
        const auto res = c.Post("/identitytoolkit.googleapis.com/v1/accounts:signUp?key=k", R"({"returnSecureToken":true})",
                                "application/json");
        if (!res)
            return {};
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
        return {o.value(QStringLiteral("idToken")).toString().toLatin1(), o.value(QStringLiteral("localId")).toString()};
    }

    static std::string envelope(const QJsonValue &data)
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact).toStdString();
    }

    // "generate" becomes "/lumora-local/europe-west1/generate": project, region, function.
    static std::string path(const char *function)
    {
        return std::string("/lumora-local/europe-west1/") + function;
    }

    // The plain form: the decoded answer.
    protocol::CallableResult call(const User &user, const char *function, const QJsonValue &data,
                                  QByteArray *contentType = nullptr)
    {
        auto c = client();
        httplib::Headers headers;
        if (!user.token.isEmpty())
            headers.emplace("Authorization", "Bearer " + user.token.toStdString());
        const auto res = c.Post(path(function).c_str(), headers, envelope(data), "application/json");
        // A transport failure is turned into an Unavailable error, so callers have one kind of
        // result to look at. contentType is left as it was in that case.
        if (!res)
            return protocol::CallableError{protocol::StatusCode::Unavailable, QStringLiteral("no answer")};
        if (contentType)
            *contentType = QByteArray::fromStdString(res->get_header_value("Content-Type"));
        return protocol::decodeResponse(res->status, QByteArray::fromStdString(res->body));
    }

    // For calls that are expected to succeed. An error is logged and becomes an empty object, so a
    // comparison in the test fails with a readable reason nearby. Callers that expect a count read
    // it with toInt(-1), which keeps a failed call apart from a real 0.
    QJsonObject callOk(const User &user, const char *function, const QJsonValue &data)
    {
        const auto result = call(user, function, data);
        if (const auto *error = std::get_if<protocol::CallableError>(&result))
            qWarning("%s failed: %s %s", function, qPrintable(protocol::statusName(error->code)), qPrintable(error->message));
        return std::get_if<QJsonValue>(&result) ? std::get<QJsonValue>(result).toObject() : QJsonObject();
    }

    // The streaming form. onChunk may return false to walk away from the call.
    Streamed stream(const User &user, const QJsonValue &data, std::function<bool(const QJsonObject &)> onChunk = {})
    {
        Streamed out;
        auto c = client();
        // The request is filled in by hand so that content_receiver gets the body while it is
        // still arriving; the plain Post in call() returns only when the whole answer is there.
        httplib::Request req;
        req.method = "POST";
        req.path = path("generate");
        req.headers = {{"Authorization", "Bearer " + user.token.toStdString()},
                       {"Accept", "text/event-stream"},
                       {"Content-Type", "application/json"}};
        req.body = envelope(data);
        protocol::StreamReader reader;
        req.content_receiver = [&](const char *bytes, size_t n, uint64_t, uint64_t) {
            // Network reads do not follow event borders: one read may complete several events or
            // none. The reader lives outside the lambda so that its state carries over from one
            // read to the next.
            for (auto &event : reader.feed(QByteArray(bytes, qsizetype(n)))) {
                if (auto *message = std::get_if<protocol::StreamReader::Message>(&event)) {
                    out.chunks.push_back(message->chunk.toObject());
                    // The callback runs on this thread in the middle of the read, so a call made
                    // from it goes out while the stream is still open. The chunk is stored before
                    // it is asked, so the one that ends the stream is kept as well. Returning
                    // false makes httplib break off the transfer.
                    if (onChunk && !onChunk(out.chunks.back()))
                        return false;
                }
            }
            return true;
        };
        httplib::Response res;
        httplib::Error error = httplib::Error::Success;
        c.send(req, res, error);
        out.status = res.status;
        out.contentType = QByteArray::fromStdString(res.get_header_value("Content-Type"));
        // The transport error is not passed on. A stream that was cut shows itself by an empty
        // final.
        out.final = reader.final();
        return out;
    }

    // "text" sends a prompt and no picture, "upscale" sends the big photo and no prompt, and other
    // modes send the small photo with a prompt. An empty requestId leaves the key out altogether,
    // which gives the form of the call without an id.
    QJsonObject generatePayload(const QString &requestId, const QString &mode = QStringLiteral("text"))
    {
        QJsonObject p{{QStringLiteral("deviceId"), kDevice}, {QStringLiteral("mode"), mode}};
        if (mode == QLatin1String("text")) {
            p.insert(QStringLiteral("images"), QJsonArray());
            p.insert(QStringLiteral("prompt"), QStringLiteral("a lighthouse at dusk"));
            p.insert(QStringLiteral("aspectRatio"), QStringLiteral("1:1"));
        } else if (mode == QLatin1String("upscale")) {
            p.insert(QStringLiteral("images"), QJsonArray{m_bigPhoto});
        } else {
            p.insert(QStringLiteral("images"), QJsonArray{m_smallPhoto});
            p.insert(QStringLiteral("prompt"), QStringLiteral("watercolor"));
        }
        if (!requestId.isEmpty())
            p.insert(QStringLiteral("requestId"), requestId);
        return p;
    }

    // Reads the count from the server's data directory instead of asking the server. The store is
    // opened anew each time, so the count includes what the server has written up to then.
    qint64 quotaUsed(const QString &uid)
    {
        const auto s = store::Store::open(store::Options{m_server.dataDir(), {}, {}});
        return s->quotaUsed(uid, functions::StoreEnvironment::today());
    }

    QJsonArray pending(const User &user)
    {
        return callOk(user, "pendingResults", QJsonObject{{QStringLiteral("deviceId"), kDevice}})
            .value(QStringLiteral("results")).toArray();
    }

    // Asks the store for a single row. An empty string means that no run of this user was logged.
    QString newestLoggedStatus(const QString &uid)
    {
        const auto s = store::Store::open(store::Options{m_server.dataDir(), {}, {}});
        const auto rows = s->generations(uid, 1);
        return rows.empty() ? QString() : rows.front().status;
    }

    // The picture stays in its base64 text, so comparing two results compares the pictures byte
    // for byte. An error, or an answer without a picture, gives an empty array.
    static QByteArray imageOf(const protocol::CallableResult &result)
    {
        const auto *value = std::get_if<QJsonValue>(&result);
        return value ? value->toObject().value(QStringLiteral("image")).toString().toLatin1() : QByteArray();
    }

    // Anything that is not an error counts as Ok, so one comparison covers both outcomes.
    static protocol::StatusCode codeOf(const protocol::CallableResult &result)
    {
        const auto *error = std::get_if<protocol::CallableError>(&result);
        return error ? error->code : protocol::StatusCode::Ok;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        const cv::Mat coffee = cv::imread(testpaths::fixture(QStringLiteral("coffee.png")).toStdString());
        // imread reports a missing or unreadable file by an empty matrix, and the resize below
        // would throw on one.
        QVERIFY(!coffee.empty());
        cv::Mat big;
        cv::resize(coffee, big, cv::Size(2000, 1333), 0, 0, cv::INTER_CUBIC);
        m_bigPhoto = jpegBase64(big);
        m_smallPhoto = jpegBase64(coffee);
    }

    void streamSendsEveryStageThenTheResult_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("text to image") << QStringLiteral("text");
        QTest::newRow("restyle") << QStringLiteral("restyle");
        QTest::newRow("upscale") << QStringLiteral("upscale");
    }
    void streamSendsEveryStageThenTheResult()
    {
        QFETCH(QString, mode);
        const User user = signUp();
        const Streamed s = stream(user, generatePayload(newId(), mode));
        QCOMPARE(s.status, 200);
        QVERIFY(s.contentType.startsWith("text/event-stream"));
        QStringList stages;
        // Starting below zero lets the first chunk report 0. A chunk without a progress value
        // reads as -1 and fails the lower bound, and the same value twice fails too, since
        // progress has to grow strictly.
        double last = -1;
        for (const QJsonObject &chunk : s.chunks) {
            const double progress = chunk.value(QStringLiteral("progress")).toDouble(-1);
            QVERIFY2(progress >= 0 && progress <= 1 && progress > last, qPrintable(QString::number(progress)));
            last = progress;
            // A stage may send several chunks, so only its first appearance is noted. Chunks for
            // reading, reading, composing give the list reading, composing.
            if (!stages.contains(chunk.value(QStringLiteral("stage")).toString()))
                stages << chunk.value(QStringLiteral("stage")).toString();
        }
        QCOMPARE(stages, (QStringList{"reading", "composing", "painting", "finishing"}));
        QVERIFY(s.final);
        const QByteArray image = QByteArray::fromBase64(imageOf(*s.final));
        // The matrix is a one-row view of the bytes, not a copy, so image has to outlive the
        // decoding. The cast is needed because the constructor takes a pointer to writable data;
        // imdecode only reads it.
        const cv::Mat decoded = cv::imdecode(cv::Mat(1, int(image.size()), CV_8U, const_cast<char *>(image.constData())),
                                             cv::IMREAD_COLOR);
        QVERIFY(!decoded.empty());
    }

    // The HTTP status is 200 although the run fails: the error travels as the last event of the
    // stream, so its code has to be read from final.
    void streamEndsWithTheErrorOfAFailedRun()
    {
        QJsonObject payload = generatePayload(newId());
        payload.insert(QStringLiteral("aspectRatio"), QStringLiteral("wide"));
        const Streamed s = stream(signUp(), payload);
        QCOMPARE(s.status, 200);
        QVERIFY(s.final);
        QCOMPARE(codeOf(*s.final), protocol::StatusCode::InvalidArgument);
    }

    void plainFormIsUnchanged_data()
    {
        QTest::addColumn<bool>("withRequestId");
        QTest::newRow("without a request id") << false;
        QTest::newRow("with a request id") << true;
    }
    // No Accept header is sent, so the answer is one JSON document with or without a request id.
    void plainFormIsUnchanged()
    {
        QFETCH(bool, withRequestId);
        QByteArray contentType;
        const auto result = call(signUp(), "generate", generatePayload(withRequestId ? newId() : QString()), &contentType);
        QVERIFY(contentType.startsWith("application/json"));
        QVERIFY(!imageOf(result).isEmpty());
    }

    // The cancel is sent from inside the chunk callback, when the run is known to be under way.
    // The stream is then read to its end to see how the server closes it, and the store is checked
    // for the refund and the log entry.
    void cancelStopsTheRunRefundsAndKeepsNothing()
    {
        const User user = signUp();
        const QString id = newId();
        std::optional<protocol::CallableResult> cancelAnswer;
        const Streamed s = stream(user, generatePayload(id, QStringLiteral("upscale")), [&](const QJsonObject &chunk) {
            // Painting may report more than once; the first condition makes sure that the cancel
            // is sent a single time.
            if (!cancelAnswer && chunk.value(QStringLiteral("stage")) == QLatin1String("painting"))
                cancelAnswer = call(user, "cancelGeneration",
                                    QJsonObject{{QStringLiteral("deviceId"), kDevice}, {QStringLiteral("requestId"), id}});
            // Keeps reading. Walking away here would lose the final event that the test checks.
            return true;
        });
        QVERIFY(cancelAnswer);
        QCOMPARE(std::get<QJsonValue>(*cancelAnswer).toObject().value(QStringLiteral("cancelled")), QJsonValue(true));
        QVERIFY(s.final);
        QCOMPARE(codeOf(*s.final), protocol::StatusCode::Cancelled);
        // Zero although the run had started: a cancelled run does not count against the user's
        // quota.
        QCOMPARE(quotaUsed(user.uid), 0);
        QCOMPARE(newestLoggedStatus(user.uid), QStringLiteral("CANCELLED"));
        QVERIFY(pending(user).isEmpty());
        // The same id again answers with the cancellation; it does not run a second time.
        QCOMPARE(codeOf(call(user, "generate", generatePayload(id, QStringLiteral("upscale")))), protocol::StatusCode::Cancelled);
        QCOMPARE(quotaUsed(user.uid), 0);
    }

    // Covers two ids with nothing to cancel: one whose run has finished and one that was never
    // used. Both answer false and not with an error.
    void cancelOfARunNotInProgressIsFalse()
    {
        const User user = signUp();
        const QString finished = newId();
        QVERIFY(!imageOf(call(user, "generate", generatePayload(finished))).isEmpty());
        for (const QString &id : {finished, newId()}) {
            const QJsonObject answer = callOk(user, "cancelGeneration",
                                              QJsonObject{{QStringLiteral("deviceId"), kDevice}, {QStringLiteral("requestId"), id}});
            QCOMPARE(answer.value(QStringLiteral("cancelled")), QJsonValue(false));
        }
        QCOMPARE(pending(user).size(), 1); // the finished picture is still there to collect
    }

    void aRequestIdRunsOnce()
    {
        const User user = signUp();
        const QString id = newId();
        protocol::CallableResult first, second;
        // Which call arrives first is left open, since the outcome must be the same: one run, one
        // picture for both and a quota of 1.
        std::thread other([&] { second = call(user, "generate", generatePayload(id, QStringLiteral("upscale"))); });
        first = call(user, "generate", generatePayload(id, QStringLiteral("upscale")));
        // Joined before the first check for two reasons: second is written by the other thread,
        // and a failing check returns from the test, where destroying a thread that is still
        // joinable would end the program.
        other.join();
        QVERIFY(!imageOf(first).isEmpty());
        QCOMPARE(imageOf(second), imageOf(first));
        QCOMPARE(quotaUsed(user.uid), 1);
        // Later calls get the kept picture; the id written in lower case is the same request.
        QCOMPARE(imageOf(call(user, "generate", generatePayload(id.toLower(), QStringLiteral("upscale")))), imageOf(first));
        QCOMPARE(quotaUsed(user.uid), 1);
        // Once collected, the request is not run again either.
        callOk(user, "acknowledgeResults", QJsonObject{{QStringLiteral("deviceId"), kDevice},
                                                       {QStringLiteral("requestIds"), QJsonArray{id}}});
        // The picture is gone after the acknowledgement but the id is still remembered, so the
        // answer is AlreadyExists and no new picture is made.
        QCOMPARE(codeOf(call(user, "generate", generatePayload(id, QStringLiteral("upscale")))), protocol::StatusCode::AlreadyExists);
        QCOMPARE(quotaUsed(user.uid), 1);
    }

    // A client matches results to its runs by the id it chose, spelt its own way.
    void aRequestIdIsAnsweredInTheFormItWasSent()
    {
        const User user = signUp();
        // The opposite case to what newId gives, so an answer that had been converted to upper
        // case would not match.
        const QString id = newId().toLower();
        const QByteArray image = imageOf(call(user, "generate", generatePayload(id)));
        QVERIFY(!image.isEmpty());
        const QJsonArray kept = pending(user);
        QCOMPARE(kept.size(), 1);
        // Compared exactly: the id comes back in lower case as it was sent, although upper case
        // finds the same run below.
        QCOMPARE(kept.first().toObject().value(QStringLiteral("requestId")).toString(), id);
        // Still one request however it is spelt.
        QCOMPARE(imageOf(call(user, "generate", generatePayload(id.toUpper()))), image);
        QCOMPARE(quotaUsed(user.uid), 1);
        const QJsonObject ack{{QStringLiteral("deviceId"), kDevice}, {QStringLiteral("requestIds"), QJsonArray{id.toUpper()}}};
        // Acknowledged in upper case, the result sent in lower case is still found and removed.
        QCOMPARE(callOk(user, "acknowledgeResults", ack).value(QStringLiteral("removed")).toInt(-1), 1);
        QVERIFY(pending(user).isEmpty());
    }

    // "config/app" tells clients that this server has every extension of "generate".
    void configAppDeclaresTheExtensions()
    {
        QString output;
        // The bundle is loaded before the document is read, because this test expects "config/app"
        // to come from it.
        QVERIFY2(m_server.seed(testpaths::sourceDir() + QStringLiteral("/resources/demo-bundle.json"), &output),
                 qPrintable(output));
        auto c = client();
        const auto res = c.Get("/v1/projects/lumora-local/databases/(default)/documents/config/app");
        QVERIFY(res);
        QCOMPARE(res->status, 200);
        const QJsonObject fields =
            QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object().value(QStringLiteral("fields")).toObject();
        const auto values = protocol::fieldsFromJson(fields);
        QVERIFY(values);
        QStringList declared;
        for (const auto &name : values->at(protocol::extensions::kConfigField).array)
            declared << name.text;
        // List comparison takes order into account, so the document has to name the extensions in
        // the same order as the code.
        QCOMPARE(declared, protocol::extensions::all());
    }

    void aLostConnectionIsNotACancel()
    {
        const User user = signUp();
        const QString id = newId();
        // Gives up at the first chunk, which closes the connection while the run is in progress.
        const Streamed s = stream(user, generatePayload(id, QStringLiteral("upscale")), [](const QJsonObject &) { return false; });
        QVERIFY(!s.final);
        // The run goes on without its client, so its end can only be seen from outside. Each try
        // sends a new pendingResults call, for up to 60 s.
        QTRY_COMPARE_WITH_TIMEOUT(pending(user).size(), 1, 60000);
        const QJsonObject kept = pending(user).first().toObject();
        QCOMPARE(kept.value(QStringLiteral("requestId")).toString(), id);
        QCOMPARE(kept.value(QStringLiteral("mode")).toString(), QStringLiteral("upscale"));
        QVERIFY(QDateTime::fromString(kept.value(QStringLiteral("finishedAt")).toString(), Qt::ISODateWithMs).isValid());
        QVERIFY(!QByteArray::fromBase64(kept.value(QStringLiteral("image")).toString().toLatin1()).isEmpty());
        // A finished run is charged even though nobody was connected to receive it, unlike a
        // cancelled one.
        QCOMPARE(quotaUsed(user.uid), 1);
        QCOMPARE(newestLoggedStatus(user.uid), QStringLiteral("OK"));
    }

    // Both users take the same request id and the same device, so only the user can keep their
    // results apart. An acknowledgement by bob removes 0 of alice's results, and his run with that
    // id is his own.
    void pendingResultsArePerUser()
    {
        const User alice = signUp(), bob = signUp();
        const QString id = newId();
        QVERIFY(!imageOf(call(alice, "generate", generatePayload(id))).isEmpty());
        QCOMPARE(pending(alice).size(), 1);
        QVERIFY(pending(bob).isEmpty());
        const QJsonObject ack{{QStringLiteral("deviceId"), kDevice}, {QStringLiteral("requestIds"), QJsonArray{id}}};
        QCOMPARE(callOk(bob, "acknowledgeResults", ack).value(QStringLiteral("removed")).toInt(-1), 0);
        QCOMPARE(codeOf(call(bob, "generate", generatePayload(id))), protocol::StatusCode::Ok); // bob's own run
        QCOMPARE(pending(alice).size(), 1);
        QCOMPARE(callOk(alice, "acknowledgeResults", ack).value(QStringLiteral("removed")).toInt(-1), 1);
        QVERIFY(pending(alice).isEmpty());
        // Acknowledging a second time is no error; it just removes nothing.
        QCOMPARE(callOk(alice, "acknowledgeResults", ack).value(QStringLiteral("removed")).toInt(-1), 0);
    }

    // Twenty pictures left uncollected fill the limit, and the 21st request is refused until one
    // has been acknowledged.
    void tooManyWaitingResultsAreRefused()
    {
        const User user = signUp();
        QStringList ids;
        for (int i = 0; i < 20; ++i) {
            ids << newId();
            QVERIFY(!imageOf(call(user, "generate", generatePayload(ids.last()))).isEmpty());
        }
        const auto refused = call(user, "generate", generatePayload(newId()));
        QCOMPARE(codeOf(refused), protocol::StatusCode::ResourceExhausted);
        QVERIFY(std::get<protocol::CallableError>(refused).message.contains(QLatin1String("collect")));
        // The refused request was not charged: the count stays at the 20 runs that produced a
        // picture.
        QCOMPARE(quotaUsed(user.uid), 20);
        callOk(user, "acknowledgeResults", QJsonObject{{QStringLiteral("deviceId"), kDevice},
                                                       {QStringLiteral("requestIds"), QJsonArray{ids.first()}}});
        // One acknowledgement frees one place, so 19 waiting results leave room for this run.
        QVERIFY(!imageOf(call(user, "generate", generatePayload(newId()))).isEmpty());
    }

    // Calls that arrive together are counted together: the limit is not checked before and filled after.
    void theWaitingLimitHoldsUnderParallelCalls()
    {
        const User user = signUp();
        // Sized before the threads start. Each thread writes to its own element, and the vector
        // does not grow, so the references held by the lambdas stay valid.
        std::vector<protocol::CallableResult> results(24);
        std::vector<std::thread> callers;
        for (auto &result : results)
            callers.emplace_back([&, id = newId()] { result = call(user, "generate", generatePayload(id)); });
        for (auto &caller : callers)
            caller.join();
        const auto refused = std::count_if(results.begin(), results.end(), [](const protocol::CallableResult &r) {
            return codeOf(r) == protocol::StatusCode::ResourceExhausted;
        });
        // 24 calls with different ids against a limit of 20 leave exactly 4 refused. If places
        // were counted only after a run, more than 20 could get through.
        QCOMPARE(refused, 4);
        QCOMPARE(pending(user).size(), 20);
        QCOMPARE(quotaUsed(user.uid), 20);
    }

    void badArgumentsAreRefused_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<int>("code");
        const QJsonObject device{{QStringLiteral("deviceId"), kDevice}};
        // Starts from a valid device, so the request id is the only thing wrong in this row.
        QJsonObject badId = device;
        badId.insert(QStringLiteral("requestId"), QStringLiteral("not-a-uuid"));
        QTest::newRow("cancel without a request id") << "cancelGeneration" << device << int(protocol::StatusCode::InvalidArgument);
        QTest::newRow("cancel with a bad request id") << "cancelGeneration" << badId << int(protocol::StatusCode::InvalidArgument);
        QTest::newRow("pending without a device") << "pendingResults" << QJsonObject() << int(protocol::StatusCode::InvalidArgument);
        QTest::newRow("acknowledge without a list") << "acknowledgeResults" << device << int(protocol::StatusCode::InvalidArgument);
        QJsonObject badList = device;
        // A list of the right type with an entry that is no id: the entries are checked too, not
        // just the list.
        badList.insert(QStringLiteral("requestIds"), QJsonArray{QStringLiteral("x")});
        QTest::newRow("acknowledge a bad id") << "acknowledgeResults" << badList << int(protocol::StatusCode::InvalidArgument);
    }
    void badArgumentsAreRefused()
    {
        QFETCH(QString, function);
        QFETCH(QJsonObject, data);
        QFETCH(int, code);
        QCOMPARE(int(codeOf(call(signUp(), qPrintable(function), data))), code);
    }

    void generateRefusesABadRequestId()
    {
        QJsonObject payload = generatePayload(QString());
        // A number instead of a string. An id of the wrong type is refused, not treated as if none
        // had been sent.
        payload.insert(QStringLiteral("requestId"), 42);
        QCOMPARE(codeOf(call(signUp(), "generate", payload)), protocol::StatusCode::InvalidArgument);
    }

    void theNewFunctionsNeedASignedInUser_data()
    {
        QTest::addColumn<QString>("function");
        QTest::newRow("cancel") << "cancelGeneration";
        QTest::newRow("pending") << "pendingResults";
        QTest::newRow("acknowledge") << "acknowledgeResults";
    }
    void theNewFunctionsNeedASignedInUser()
    {
        QFETCH(QString, function);
        // The default user has no token, so the request goes out without an Authorization header.
        QCOMPARE(codeOf(call(User{}, qPrintable(function), QJsonObject{{QStringLiteral("deviceId"), kDevice}})),
                 protocol::StatusCode::Unauthenticated);
    }
};

// The moc file is included after this line because the class with Q_OBJECT is declared in a source
// file, not in a header.
LUMORA_TEST_MAIN(TestGenerationRuns)
#include "tst_generation_runs.moc"
