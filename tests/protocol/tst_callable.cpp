// The callable envelope: how a client reads answers and how the server checks requests.
#include "TestMain.h"
#include "protocol/Callable.h"
#include "protocol/CallableStream.h"
#include "protocol/Extensions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace protocol;

// Encoded output is compared byte for byte, so a change in key order, spacing or wording counts as
// a change of the format and fails here.
class CallableTest : public QObject {
    Q_OBJECT
private slots:
    void statusTable()
    {
        // The codes run from 0 to 16 without a gap, and each must come back from its own name.
        for (int i = 0; i <= 16; ++i) {
            const auto code = static_cast<StatusCode>(i);
            QCOMPARE(statusFromName(statusName(code)), std::optional<StatusCode>(code));
        }
        // The loop would pass with any set of distinct names, so one is also compared as text.
        QCOMPARE(statusName(StatusCode::FailedPrecondition), QStringLiteral("FAILED_PRECONDITION"));
        QCOMPARE(httpStatusFor(StatusCode::ResourceExhausted), 429);
        QCOMPARE(httpStatusFor(StatusCode::Cancelled), 499);
        QCOMPARE(httpStatusFor(StatusCode::Unauthenticated), 401);
        // Reading a status from HTTP also has to cope with numbers that no code maps to: 418 falls
        // back to Unknown.
        QCOMPARE(statusFromHttp(204), StatusCode::Ok);
        QCOMPARE(statusFromHttp(409), StatusCode::Aborted);
        QCOMPARE(statusFromHttp(418), StatusCode::Unknown);
        // Names are matched by case, and one that is not known gives an empty optional, not a
        // default code.
        QVERIFY(!statusFromName(QStringLiteral("not_found")));
    }

    void decodeResponse_data()
    {
        QTest::addColumn<int>("http");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code"); // -1: success
        QTest::addColumn<QString>("message");
        // The array lets a bare 5 or null be written as a JSON document here; an empty array says
        // that no value is expected.
        QTest::addColumn<QByteArray>("value"); // result or details, compact JSON in an array

        QTest::newRow("result") << 200 << QByteArray(R"({"result":{"image":"AA=="}})") << -1 << QString()
                                << QByteArray(R"([{"image":"AA=="}])");
        QTest::newRow("data accepted") << 200 << QByteArray(R"({"data":5})") << -1 << QString() << QByteArray("[5]");
        // The presence of the key counts, not its value: null is a success, while a body with
        // neither result nor data is an error.
        QTest::newRow("null result") << 200 << QByteArray(R"({"result":null})") << -1 << QString()
                                     << QByteArray("[null]");
        QTest::newRow("200 not json") << 200 << QByteArray("<html>") << 13 << "Response is not valid JSON object."
                                      << QByteArray("[]");
        QTest::newRow("200 array") << 200 << QByteArray("[1]") << 13 << "Response is not valid JSON object."
                                   << QByteArray("[]");
        QTest::newRow("200 no result") << 200 << QByteArray(R"({"x":1})") << 13 << "Response is missing data field."
                                       << QByteArray("[]");
        QTest::newRow("status from body") << 400 << QByteArray(R"({"error":{"status":"FAILED_PRECONDITION","message":"MAINTENANCE"}})")
                                          << 9 << "MAINTENANCE" << QByteArray("[]");
        // The status named in the body decides: RESOURCE_EXHAUSTED gives 8 whatever the HTTP code
        // says.
        QTest::newRow("body status overrides http") << 500 << QByteArray(R"({"error":{"status":"RESOURCE_EXHAUSTED","message":"quota"}})")
                                                    << 8 << "quota" << QByteArray("[]");
        // An error object makes the answer a failure even under 200. As it has no message, the
        // status name takes that place.
        QTest::newRow("error in 200") << 200 << QByteArray(R"({"error":{"status":"NOT_FOUND"}})") << 5 << "NOT_FOUND"
                                      << QByteArray("[]");
        // A status text that is not known does not fall back to the HTTP code. It becomes 13, and
        // the message "m" is replaced by INTERNAL as well.
        QTest::newRow("unknown status name") << 400 << QByteArray(R"({"error":{"status":"WEIRD","message":"m"}})")
                                             << 13 << "INTERNAL" << QByteArray("[]");
        // Without a status the HTTP code decides, so 429 gives 8, but the message of the body is
        // still used.
        QTest::newRow("no status, http code, message") << 429 << QByteArray(R"({"error":{"message":"slow down"}})")
                                                       << 8 << "slow down" << QByteArray("[]");
        // With no readable body only the HTTP code is left: 503 gives 14, and the status name
        // serves as the message. The two rows below do the same with an empty body.
        QTest::newRow("non-json error") << 503 << QByteArray("Service Unavailable") << 14 << "UNAVAILABLE"
                                        << QByteArray("[]");
        QTest::newRow("empty error body") << 401 << QByteArray() << 16 << "UNAUTHENTICATED" << QByteArray("[]");
        QTest::newRow("unmapped http") << 418 << QByteArray() << 2 << "UNKNOWN" << QByteArray("[]");
        // A status that is not a string is treated as missing, unlike an unknown name, so 404
        // decides and gives 5.
        QTest::newRow("status not text ignored") << 404 << QByteArray(R"({"error":{"status":5}})") << 5 << "NOT_FOUND"
                                                 << QByteArray("[]");
        QTest::newRow("details") << 400 << QByteArray(R"({"error":{"status":"INVALID_ARGUMENT","message":"bad","details":{"field":"prompt"}}})")
                                 << 3 << "bad" << QByteArray(R"([{"field":"prompt"}])");
    }
    void decodeResponse()
    {
        QFETCH(int, http);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QByteArray, value);
        // The namespace is needed because the slot of the same name hides the function inside this
        // class.
        const CallableResult result = protocol::decodeResponse(http, body);
        const QJsonArray expected = QJsonDocument::fromJson(value).array();
        // The sign of the code picks the alternative that the variant must hold: a value for -1,
        // an error otherwise.
        if (code < 0) {
            QVERIFY(std::holds_alternative<QJsonValue>(result));
            QCOMPARE(std::get<QJsonValue>(result), expected.at(0));
        } else {
            QVERIFY(std::holds_alternative<CallableError>(result));
            const auto &error = std::get<CallableError>(result);
            QCOMPARE(int(error.code), code);
            QCOMPARE(error.message, message);
            // Absent details must read as undefined, not as null.
            if (expected.isEmpty())
                QVERIFY(error.details.isUndefined());
            else
                QCOMPARE(error.details, expected.at(0));
        }
    }

    void decodeRequest_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << QByteArray("POST") << QByteArray("application/json") << QByteArray(R"({"data":{"a":1}})") << true;
        // The media type is compared without regard to case or parameters, and a null still counts
        // as data.
        QTest::newRow("charset") << QByteArray("POST") << QByteArray("Application/JSON; charset=utf-8") << QByteArray(R"({"data":null})") << true;
        QTest::newRow("GET") << QByteArray("GET") << QByteArray("application/json") << QByteArray(R"({"data":1})") << false;
        QTest::newRow("text/plain") << QByteArray("POST") << QByteArray("text/plain") << QByteArray(R"({"data":1})") << false;
        QTest::newRow("no data") << QByteArray("POST") << QByteArray("application/json") << QByteArray(R"({})") << false;
        // The data key must be the only one; a second key refuses the whole request.
        QTest::newRow("extra key") << QByteArray("POST") << QByteArray("application/json") << QByteArray(R"({"data":1,"x":2})") << false;
        QTest::newRow("not json") << QByteArray("POST") << QByteArray("application/json") << QByteArray("{data:1}") << false;
        QTest::newRow("array body") << QByteArray("POST") << QByteArray("application/json") << QByteArray("[1]") << false;
    }
    void decodeRequest()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        const CallableResult result = protocol::decodeRequest(method, contentType, body);
        QCOMPARE(std::holds_alternative<QJsonValue>(result), ok);
        if (!ok) {
            // Each refusal carries the same code and message, so the caller is not told which
            // check failed.
            QCOMPARE(std::get<CallableError>(result).code, StatusCode::InvalidArgument);
            QCOMPARE(std::get<CallableError>(result).message, QStringLiteral("Bad Request"));
        }
    }

    void encodings()
    {
        QCOMPARE(encodeRequest(QJsonObject{{"prompt", "x"}}), QByteArray(R"({"data":{"prompt":"x"}})"));
        // A default QJsonValue is null and is still written. Without the key the server side would
        // refuse the request, as the "no data" row shows.
        QCOMPARE(encodeRequest(QJsonValue()), QByteArray(R"({"data":null})"));
        QCOMPARE(encodeSuccess(QJsonObject{{"image", "AA=="}}), QByteArray(R"({"result":{"image":"AA=="}})"));
        // Null details are left out of the output. QJsonObject keeps its keys sorted, which puts
        // message before status.
        const QByteArray error = encodeError({StatusCode::ResourceExhausted, QStringLiteral("quota"), QJsonValue()});
        QCOMPARE(error, QByteArray(R"({"error":{"message":"quota","status":"RESOURCE_EXHAUSTED"}})"));
        // What the server writes, the client reads back unchanged.
        const CallableError withDetails{StatusCode::FailedPrecondition, QStringLiteral("SAFETY_BLOCKED"),
                                        QJsonObject{{"reason", "no face"}}};
        // The HTTP status is derived from the code as well, so both parts of the answer agree as
        // they would on the wire.
        const auto decoded = protocol::decodeResponse(httpStatusFor(withDetails.code), encodeError(withDetails));
        QVERIFY(std::holds_alternative<CallableError>(decoded));
        QCOMPARE(std::get<CallableError>(decoded).code, withDetails.code);
        QCOMPARE(std::get<CallableError>(decoded).message, withDetails.message);
        QCOMPARE(std::get<CallableError>(decoded).details, withDetails.details);
    }

    // The platform streams without a Content-Type: the answer's first bytes say which form it is.
    void answerForm_data()
    {
        QTest::addColumn<QList<QByteArray>>("arrivals"); // as the bytes come; the last is the end
        QTest::addColumn<QString>("form");               // "stream" or "plain"
        QTest::newRow("event") << QList<QByteArray>{"data: {\"message\":1}\n\n"} << "stream";
        // The bytes seen so far are "d", "dat" and then "data: {}". The first two could still turn
        // into something else, so the choice has to wait for the third.
        QTest::newRow("event in pieces") << QList<QByteArray>{"d", "at", "a: {}"} << "stream";
        // In the event stream format a line that starts with a colon is a comment, so this is
        // already a stream.
        QTest::newRow("comment first") << QList<QByteArray>{": keep-alive\n"} << "stream";
        // Blank space at the start settles nothing: here a field follows it, two rows below a
        // brace does.
        QTest::newRow("blank lines first") << QList<QByteArray>{"\r\n", "data: {}"} << "stream";
        QTest::newRow("plain result") << QList<QByteArray>{"{\"result\":{}}"} << "plain";
        QTest::newRow("plain after blanks") << QList<QByteArray>{"  ", "\n{\"error\":{}}"} << "plain";
        // "dat" could still become the field name, and only the "e" rules that out.
        QTest::newRow("word that only starts like a field") << QList<QByteArray>{"dat", "e"} << "plain";
        // The end forces a choice, and a start that is still open then counts as plain, as does an
        // empty answer.
        QTest::newRow("cut before it could tell") << QList<QByteArray>{"da"} << "plain";
        QTest::newRow("nothing") << QList<QByteArray>{""} << "plain";
    }
    void answerForm()
    {
        QFETCH(QList<QByteArray>, arrivals);
        QFETCH(QString, form);
        AnswerForm answer;
        QByteArray seen;
        for (qsizetype i = 0; i < arrivals.size(); ++i) {
            seen += arrivals[i];
            // The whole answer so far is passed each time, not just the new piece; the flag is
            // true for the last arrival only.
            answer.decide(seen, i == arrivals.size() - 1);
        }
        QCOMPARE(answer.isStream(), form == QLatin1String("stream"));
        QCOMPARE(answer.isPlain(), form == QLatin1String("plain"));
        // Once decided it stays, whatever follows.
        answer.decide("{", true);
        QCOMPARE(answer.isStream(), form == QLatin1String("stream"));
    }

    void declaredExtensions_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("requestIds");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("variation");
        QTest::newRow("nothing declared") << QStringList() << false << false << false;
        QTest::newRow("all") << extensions::all() << true << true << true;
        // Names that are not known are passed over without an error and switch nothing on.
        QTest::newRow("unknown names") << QStringList{"teleport", "RequestIds"} << false << false << false;
        // Cancelling names a run by its request id.
        QTest::newRow("cancel without ids") << QStringList{"cancel", "variation"} << false << false << true;
    }
    void declaredExtensions()
    {
        QFETCH(QStringList, names);
        // The flags follow from the list as a whole, not name by name: cancel depends on another
        // entry, while variation stands alone.
        const auto declared = extensions::Declared::from(names);
        // QTEST fetches the column of the given name itself, so the three flags need no QFETCH.
        QTEST(declared.requestIds, "requestIds");
        QTEST(declared.cancel, "cancel");
        QTEST(declared.variation, "variation");
    }
};

LUMORA_TEST_MAIN(CallableTest)
#include "tst_callable.moc"
