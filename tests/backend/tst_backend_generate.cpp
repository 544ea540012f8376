// The "generate" call end to end against a real lumora-server: what each request sends, the answers the
// function gives and what the user is told, time-out, lost connection and cancellation.
#include "CutAnswerServer.h"
#include "LiveBackend.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>

using live::Client;

namespace {
Picture fixture(const char *name)
{
    // Names are turned into QString as Latin-1, so fixture file names have to stay within that
    // range.
    return Picture::fromFile(testpaths::fixture(QString::fromLatin1(name)));
}

// Sets only the id and the title and leaves the rest at Template's defaults. The prompt lives on
// the server, where putTemplate() stores it under the same id, so the ids in the data rows and in
// the test body have to agree.
Template templateNamed(const QString &id)
{
    Template t;
    t.id = id;
    t.title = QStringLiteral("Gold");
    return t;
}

// What generate() ended with: the picture, or the error's type and description.
struct Outcome {
    // Stays empty when the call throws, because the assignment in outcomeOf() is then never
    // completed.
    QByteArray picture;
    QString errorType; // "", "BackendError", "maintenance", "NetworkError", "CancelledError"
    // Empty on success. After a failure it holds the exception's description(), which the tests
    // compare word for word.
    QString description;
};

// Waits for the task and turns its three expected exceptions into plain values, so that a test can
// compare them with QCOMPARE. The task is consumed by the wait, so each one can be passed in once.
// An exception of another type is not caught here and travels on to the test.
Outcome outcomeOf(QCoro::Task<QByteArray> &&task)
{
    Outcome outcome;
    try {
        outcome.picture = syncWait(std::move(task));
    } catch (const BackendError &e) {
        // Maintenance comes as the same class as other backend errors and differs only in its
        // kind(), so it gets a label of its own. Without this the maintenance row could not be
        // told from an ordinary refusal.
        outcome.errorType = e.kind() == BackendError::Kind::Maintenance ? QStringLiteral("maintenance")
                                                                        : QStringLiteral("BackendError");
        outcome.description = e.description();
    } catch (const NetworkError &e) {
        outcome.errorType = QStringLiteral("NetworkError");
        outcome.description = e.description();
    } catch (const CancelledError &e) {
        outcome.errorType = QStringLiteral("CancelledError");
        outcome.description = e.description();
    }
    return outcome;
}

// Stands in for the hosted image model: takes connections and never answers.
class SilentModel : public QTcpServer {
public:
    SilentModel()
    {
        // Port 0 lets the system choose a free port, which serverPort() reports from then on. Test
        // programs running side by side therefore do not fight over one number.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may cover several waiting connections, so the queue is drained until
            // nextPendingConnection() returns null. The sockets stay children of this object and
            // are neither read nor closed here; backendGoingAwayCancelsTheCall() counts them to
            // learn that a request has arrived.
            while (QTcpSocket *socket = nextPendingConnection())
                socket->setParent(this);
        });
    }
    // Settings that make a ServerProcess use this object as its remote image model. The address
    // contains the port chosen in the constructor, so this object has to exist before the server
    // is set up and should outlive it.
    QMap<QString, QString> providerEnvironment() const
    {
        return {{"LUMORA_PROVIDER", "remote"},
                {"LUMORA_REMOTE_ENDPOINT", QStringLiteral("http://127.0.0.1:%1").arg(serverPort())},
                {"LUMORA_REMOTE_MODEL", "model"},
                {"LUMORA_REMOTE_API_KEY", "test-key"},
                {"LUMORA_REMOTE_TIMEOUT", "60"}};
    }
};
}

// Test data columns store their values by metatype, which is how addColumn() and QFETCH carry a
// GenerationRequest from a row to its test. The macro has to stand at global scope, outside the
// unnamed namespace, and ahead of the first use.
Q_DECLARE_METATYPE(GenerationRequest)

class TestBackendGenerate : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

    // Stores a template document under templates/ on the running server, so start() has to come
    // first. The JSON is put together as text: prompt goes in unescaped and must hold no quotes or
    // backslashes, and extra must begin with a comma because it follows the last field.
    static bool putTemplate(const ServerProcess &server, const char *id, const QByteArray &prompt, const QByteArray &extra = {})
    {
        return live::putDocument(server, QStringLiteral("templates/%1").arg(id),
                                 R"({"title":{"stringValue":"Gold"},"category":{"stringValue":"Fun"},"prompt":{"stringValue":")"
                                     + prompt + R"("},"inputs":{"arrayValue":{"values":[{"stringValue":"Your photo"}]}})" + extra
                                     + "}");
    }

private slots:
    // The mode column is the word the server records, which is not always the name of the factory:
    // enhance() is recorded as "upscale" and textToImage() as "text". Requests without a template
    // expect an empty templateId, which is also what toString() gives for a missing or null value.
    void eachRequestReachesTheFunction_data()
    {
        QTest::addColumn<GenerationRequest>("request");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("templateId");
        QTest::newRow("template") << GenerationRequest::fromTemplate(templateNamed("gold"), {fixture("chelsea.png")},
                                                                     QString(), QString())
                                  << "template" << "gold";
        // The third argument is the chosen option, matching the "Shiny" stored with this template,
        // and the fourth is the user's text, for which the stored prompt has the {text} mark.
        QTest::newRow("template with text and option")
            << GenerationRequest::fromTemplate(templateNamed("gold-options"), {fixture("coffee.png")}, QStringLiteral("Shiny"),
                                               QStringLiteral("at night"))
            << "template" << "gold-options";
        QTest::newRow("text to image") << GenerationRequest::textToImage("a lighthouse in a storm", "16:9") << "text" << "";
        QTest::newRow("restyle") << GenerationRequest::restyle(fixture("coffee.png"), "watercolor") << "restyle" << "";
        // One portrait serves as both pictures. It has to show a face, since the pair without one
        // in answersOfTheFunction_data() is refused.
        QTest::newRow("face swap") << GenerationRequest::faceSwap(fixture("astronaut.png"), fixture("astronaut.png"))
                                   << "faceSwap" << "";
        QTest::newRow("enhance") << GenerationRequest::enhance(fixture("chelsea.png")) << "upscale" << "";
    }
    // Checks both ends of a call: the client must get a picture, and the server's own command line
    // must list the generation with the expected fields. The second half shows what was really
    // sent, independent of what the client believes.
    void eachRequestReachesTheFunction()
    {
        QFETCH(GenerationRequest, request);
        QFETCH(QString, mode);
        QFETCH(QString, templateId);
        // Each row starts its own server, so the single generation listed further down is the one
        // made by this row.
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        QVERIFY(putTemplate(server, "gold", "Turn this photo to gold"));
        QVERIFY(putTemplate(server, "gold-options", "Turn this photo to gold {text}",
                            R"(,"options":{"arrayValue":{"values":[{"stringValue":"Shiny"}]}})"));
        // The rows share this preferences path although their servers differ. A later row can thus
        // begin with a stored user that its server has never seen, and the backend has to replace
        // that user on the way to the first answer.
        Client client(live::configFor(server.baseUrl()), m_home.filePath("each/prefs.ini"));

        const Outcome outcome = outcomeOf(client.backend->generate(request));
        QVERIFY2(outcome.errorType.isEmpty(), qPrintable(outcome.description));
        QImage picture;
        // Decoding is the whole check: the bytes must form an image, but what it shows does not
        // matter here.
        QVERIFY(picture.loadFromData(outcome.picture));

        QString listing;
        QCOMPARE(server.runCommand("generations", {"--json", "--limit", "1"}, &listing), 0);
        // Bad JSON or an empty list gives an empty object here instead of an error. The comparison
        // of mode then fails, because no row expects an empty mode.
        const QJsonObject recorded = QJsonDocument::fromJson(listing.toUtf8()).array().first().toObject();
        QCOMPARE(recorded.value("mode").toString(), mode);
        QCOMPARE(recorded.value("templateId").toString(), templateId);
        QCOMPARE(recorded.value("deviceId").toString(), client.backend->deviceIdentifier());
        // The user id is read after the call, since generate() may have signed up a new user on
        // the way.
        QCOMPARE(recorded.value("uid").toString(), client.backend->userId());
        QCOMPARE(recorded.value("status").toString(), QStringLiteral("OK"));
    }

    // Arguments, environment and the maintenance flag shape the server before the request is sent.
    // The row names mention the status behind each case, but only the error type and the text
    // shown to the user are compared.
    void answersOfTheFunction_data()
    {
        QTest::addColumn<QStringList>("serverArgs");
        QTest::addColumn<QVariantMap>("serverEnv");
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<GenerationRequest>("request");
        QTest::addColumn<int>("attempts"); // the last one's outcome counts
        QTest::addColumn<QString>("errorType");
        QTest::addColumn<QString>("description");
        // Shared by the rows where the request itself is in order and the failure comes from the
        // state of the server.
        const auto text = GenerationRequest::textToImage("a red fox", "1:1");
        QTest::newRow("UNAVAILABLE MAINTENANCE") << QStringList() << QVariantMap() << true << text << 1 << "maintenance"
                                                 << BackendError::maintenanceText();
        QTest::newRow("FAILED_PRECONDITION SAFETY_BLOCKED: no face")
            << QStringList() << QVariantMap() << false
            << GenerationRequest::faceSwap(fixture("coffee.png"), fixture("chelsea.png")) << 1 << "BackendError"
            << BackendError::safetyBlockedText();
        QTest::newRow("INTERNAL") << QStringList() << QVariantMap{{"LUMORA_PROVIDER", "no-such-provider"}} << false << text
                                  << 1 << "BackendError" << BackendError::internalText();
        // Nothing stores a template in this test, so the id "retired" is unknown to the server.
        QTest::newRow("NOT_FOUND: template gone")
            << QStringList() << QVariantMap() << false
            << GenerationRequest::fromTemplate(templateNamed("retired"), {fixture("chelsea.png")}, std::nullopt, QString())
            << 1 << "BackendError" << "This template is no longer available.";
        QTest::newRow("INVALID_ARGUMENT: picture that could not be prepared")
            << QStringList() << QVariantMap() << false << GenerationRequest::enhance(Picture::fromEncoded("not a picture"))
            << 1 << "BackendError" << "The image is empty.";
        QTest::newRow("INVALID_ARGUMENT: bad ratio") << QStringList() << QVariantMap() << false
                                                     << GenerationRequest::textToImage("a fox", "wide") << 1 << "BackendError"
                                                     << "aspectRatio must be a ratio such as \"1:1\" or \"16:9\".";
        // A quota of 1 lets the first call through and refuses the second, hence two attempts.
        QTest::newRow("RESOURCE_EXHAUSTED: daily quota")
            << QStringList{"--daily-quota", "1"} << QVariantMap() << false << text << 2 << "BackendError" << "You've used all of today's creations. Please come back tomorrow.";
        // Nothing is expected to listen on port 9, so the server fails to reach its image model.
        // The client did reach the server, which is why this is a BackendError and not a
        // NetworkError.
        QTest::newRow("UNAVAILABLE other: image service down")
            << QStringList()
            << QVariantMap{{"LUMORA_PROVIDER", "remote"}, {"LUMORA_REMOTE_ENDPOINT", "http://127.0.0.1:9"},
                           {"LUMORA_REMOTE_MODEL", "model"}, {"LUMORA_REMOTE_API_KEY", "test-key"}}
            << false << text << 1 << "BackendError"
            << "The image service can't be reached right now. Please try again later.";
    }
    void answersOfTheFunction()
    {
        QFETCH(QStringList, serverArgs);
        QFETCH(QVariantMap, serverEnv);
        QFETCH(bool, maintenance);
        QFETCH(GenerationRequest, request);
        QFETCH(int, attempts);
        QFETCH(QString, errorType);
        QFETCH(QString, description);
        QMap<QString, QString> env;
        // The column is a QVariantMap, while ServerProcess takes a map of strings, so the values
        // are converted one by one.
        for (auto it = serverEnv.cbegin(); it != serverEnv.cend(); ++it)
            env.insert(it.key(), it.value().toString());
        ServerProcess server(serverArgs, env);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // The document is written through the running server, so this comes after start(), and
        // before the request that has to meet the maintenance state.
        if (maintenance)
            QVERIFY(live::putDocument(server, "config/app", R"({"maintenance":{"booleanValue":true}})"));
        Client client(live::configFor(server.baseUrl()), m_home.filePath("answers/prefs.ini"));
        // Earlier attempts must all succeed. With attempts at 1 the loop does not run; with 2 it
        // runs once and the call after it is the second.
        for (int i = 1; i < attempts; ++i)
            QCOMPARE(outcomeOf(client.backend->generate(request)).errorType, QString());
        const Outcome outcome = outcomeOf(client.backend->generate(request));
        QCOMPARE(outcome.errorType, errorType);
        QCOMPARE(outcome.description, description);
    }

    // Uses callFunction() directly, because generate() gives no way to name another function. The
    // service's own wording has to reach the caller unchanged.
    void unknownFunctionKeepsTheServiceMessage()
    {
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Client client(live::configFor(server.baseUrl()), m_home.filePath("unknown/prefs.ini"));
        QCOMPARE(live::failureOf(client.backend->callFunction("no-such-function", {}, std::chrono::seconds(30))),
                 QStringLiteral("Function not found"));
    }

    void timeOutFailsThroughTheMapping()
    {
        // Declared before the server, so it is already listening when its address is handed over
        // and is destroyed only after the server.
        SilentModel model;
        ServerProcess server({}, model.providerEnvironment());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Backend::Options options;
        // The server is left waiting on a model that never answers, so this short limit on the
        // client's side is what ends the call.
        options.generateTimeout = std::chrono::milliseconds(500);
        Client client(live::configFor(server.baseUrl()), m_home.filePath("timeout/prefs.ini"), options);
        const Outcome outcome = outcomeOf(client.backend->generate(GenerationRequest::textToImage("a fox", "1:1")));
        QCOMPARE(outcome.errorType, QStringLiteral("BackendError"));
        QCOMPARE(outcome.description, QStringLiteral("The request timed out."));
    }

    void lostConnectionKeepsItsOwnError()
    {
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Client client(live::configFor(server.baseUrl()), m_home.filePath("lost/prefs.ini"));
        // Signing in while the server is still up makes the later failure belong to the generate
        // call and not to the sign-up.
        syncWait(client.backend->ensureSignedIn());
        server.kill();
        const Outcome outcome = outcomeOf(client.backend->generate(GenerationRequest::textToImage("a fox", "1:1")));
        QCOMPARE(outcome.errorType, QStringLiteral("NetworkError"));
        // The user reads a sentence, not the network stack's "Connection refused".
        QCOMPARE(outcome.description, QStringLiteral("Couldn't reach the server. Check your connection and try again."));
    }

    // A 200 whose body never arrives whole is no answer of the service: the user is told the connection
    // failed, not that the picture could not be made and the credit came back.
    void answerCutOffAfter200IsALostConnection_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("streaming");
        QTest::newRow("plain") << CutAnswerServer::plainAnswer() << false;
        QTest::newRow("stream without a Content-Type") << CutAnswerServer::streamAnswer() << true;
    }
    // Two servers take part: the real one handles the sign-in, and the CutAnswerServer takes the
    // function call and breaks off its answer.
    void answerCutOffAfter200IsALostConnection()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, streaming);
        ServerProcess server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        CutAnswerServer functions(answer);
        BackendConfig config = live::configFor(server.baseUrl());
        // Only the function address is redirected. The names in braces are placeholders for the
        // configuration to fill in, so they are passed on as they stand.
        config.functionsUrl = functions.baseUrl() + QStringLiteral("/{project}/{region}/{name}");
        Client client(config, m_home.filePath("cut/prefs.ini"));
        Backend::GenerateOptions options;
        QStringList stages;
        // The callback is set only for the streamed row. It refers to the local list of stages,
        // which stays alive because outcomeOf() waits for the call to finish.
        if (streaming)
            options.onProgress = [&stages](const QString &stage, double) { stages << stage; };
        const Outcome outcome =
            outcomeOf(client.backend->generate(GenerationRequest::textToImage("a fox", "1:1"), options));
        QCOMPARE(outcome.errorType, QStringLiteral("NetworkError"));
        QCOMPARE(outcome.description, QStringLiteral("Couldn't reach the server. Check your connection and try again."));
        // A single request shows that the call was not repeated after the broken answer; a repeat
        // could make a second picture.
        QCOMPARE(functions.requests(), 1);
        // What did arrive of a stream was read as a stream.
        QCOMPARE(stages, streaming ? QStringList{QStringLiteral("reading")} : QStringList());
    }

    void backendGoingAwayCancelsTheCall()
    {
        SilentModel model;
        ServerProcess server({}, model.providerEnvironment());
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        Client client(live::configFor(server.baseUrl()), m_home.filePath("cancel/prefs.ini"));
        // The task is kept instead of awaited. A QCoro task starts at once, and the wait below
        // runs the event loop that carries it forward.
        auto call = client.backend->generate(GenerationRequest::restyle(fixture("coffee.png"), "oil"));
        // Once the function is waiting on the image model, our request is in flight.
        QTRY_VERIFY_WITH_TIMEOUT(model.findChildren<QTcpSocket *>().size() > 0, 20000);
        // Destroys the backend while its call is still pending. The task outlives it and must end
        // with CancelledError, or the wait in outcomeOf() would not return as expected.
        client.backend.reset();
        const Outcome outcome = outcomeOf(std::move(call));
        QCOMPARE(outcome.errorType, QStringLiteral("CancelledError"));
    }
};

// The .moc file is included after the class because a Q_OBJECT class defined in a .cpp file has no
// header through which its generated code could be built.
LUMORA_TEST_MAIN(TestBackendGenerate)
#include "tst_backend_generate.moc"
