// Generator runs against a real lumora-server: what it files, what it reports to analytics
// (checked in the server's store), when it notifies, its background time and busy flag.
#include "BackendError.h"
#include "CutAnswerServer.h"
#include "SyncWait.h"
#include "DBusNotifications.h"
#include "GeneratorRig.h"
#include "Localization.h"
#include "TestMain.h"
#include "TestPaths.h"
#include "TextCut.h"

#include <QImageReader>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <functional>

using generation::Generator;
using State = platform::ApplicationState::State;
using MakeRequest = std::function<GenerationRequest()>;
// Data tables keep their cells as QVariant, so the types used in addColumn and QFETCH are
// registered here. MakeRequest is a factory rather than a finished request: pictures and templates
// are loaded when a row runs, not while the table is being filled.
Q_DECLARE_METATYPE(MakeRequest)
Q_DECLARE_METATYPE(State)

namespace {

Picture fixture(const char *name)
{
    return Picture::fromFile(testpaths::fixture(QString::fromLatin1(name)));
}

// A catalog template as the demo bundle defines it.
Template demoTemplate(const QString &id)
{
    QFile file(testpaths::sourceDir() + QStringLiteral("/resources/demo-bundle.json"));
    // QVERIFY expands to a bare return and so can't be used in a function that returns a value; an
    // unreadable bundle gives a default Template instead.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Documents are keyed by their path, for example "templates/watercolor". A missing key at any
    // step gives an empty object rather than an error, so the chain needs no checks in between.
    QJsonObject json = QJsonDocument::fromJson(file.readAll())
                           .object()
                           .value("documents")
                           .toObject()
                           .value(QStringLiteral("templates/") + id)
                           .toObject();
    // The id stands only in the document's key, so it is put into the fields before fromJson reads
    // them.
    json.insert("id", id);
    json.remove("coverUrl");
    return Template::fromJson(json).value_or(Template{});
}

Template unknownTemplate()
{
    // Only the id and title are filled in. The id is one the server is expected not to have, which
    // is what makes the run fail.
    Template t;
    t.id = QStringLiteral("retired-long-ago");
    t.title = QStringLiteral("Retired");
    return t;
}

QString closedPortUrl()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port. It has to be read before close(), since a server
    // that no longer listens reports port 0; afterwards nothing listens there and a connection is
    // refused.
    probe.listen(QHostAddress::LocalHost, 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    return url;
}

// How a run ended: a creation if it returned, an error if it threw. runToEnd sets one of the two.
struct Outcome {
    std::optional<Creation> creation;
    std::exception_ptr error;
};

// Blocks until the run is over and turns a throw into a stored exception, so that a test can first
// look at the rig and only later rethrow to check the type.
Outcome runToEnd(Generator &generator, GenerationRequest request)
{
    Outcome outcome;
    try {
        outcome.creation = syncWait(generator.run(std::move(request)));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

} // namespace

// Each test function builds its own GeneratorRig, the app's side, on top of m_server, which init()
// makes anew. Tests start runs through run() or start(), then compare what the app holds (gallery,
// journal, notifications, background time) with what the server has stored. For a function with a
// _data table, init() and cleanup() go around every row.
class GeneratorTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The tests compare English texts such as "Face Swap" and "Couldn't create image", so the
        // language must not depend on the machine's locale.
        catalog::setLanguageCodeOverride(QStringLiteral("en"));
        // A fresh server per test: the analytics store then holds exactly this test's events.
        m_server.reset(new ServerProcess({}, {{QStringLiteral("LUMORA_ANALYTICS_SECRET"), kAnalyticsSecret}}));
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        QString output;
        // Loads the same bundle that demoTemplate() reads, so that the template ids sent by the
        // tests are known to the server.
        QVERIFY2(m_server->seed(testpaths::sourceDir() + QStringLiteral("/resources/demo-bundle.json"), &output),
                 qPrintable(output));
    }

    // Runs after a failed test as well, so neither a language set by a row nor its server carries
    // over into the next one.
    void cleanup()
    {
        catalog::setLanguageCodeOverride(std::nullopt);
        m_server.reset();
    }

    void successfulRun_data()
    {
        QTest::addColumn<MakeRequest>("request");
        QTest::addColumn<QString>("language");
        QTest::addColumn<State>("stateAtEnd");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<QString>("title");

        // The lambda below copies the prompt, because this function has returned by the time the
        // row calls it.
        const QString prompt = QStringLiteral("A lighthouse at dawn, painted in warm colours, waves below");
        // One portrait serves as both pictures and the swap succeeds; failedRun gets its refusal
        // by pairing coffee.png with chelsea.png.
        QTest::newRow("face swap while active: no notification")
            << MakeRequest([] { return GenerationRequest::faceSwap(fixture("astronaut.png"), fixture("astronaut.png")); })
            << "en" << State::Active << "face_swap" << "" << "Face Swap";
        QTest::newRow("text to image after the user left: notified with the full prompt")
            << MakeRequest([prompt] { return GenerationRequest::textToImage(prompt, QStringLiteral("16:9")); })
            << "en" << State::Background << "text" << "" << prompt;
        QTest::newRow("enhance while inactive: mode enhance, wire mode upscale")
            << MakeRequest([] { return GenerationRequest::enhance(fixture("coffee.png")); })
            << "en" << State::Inactive << "enhance" << "" << "Enhanced";
        QTest::newRow("restyle titled by its prompt")
            << MakeRequest([] { return GenerationRequest::restyle(fixture("chelsea.png"), QStringLiteral("watercolor")); })
            << "en" << State::Active << "restyle" << "" << "watercolor";
        QTest::newRow("template with a localization for the language")
            << MakeRequest([] {
                   return GenerationRequest::fromTemplate(demoTemplate("watercolor"), {fixture("chelsea.png")},
                                                          QString(), QString());
               })
            << "de" << State::Active << "template" << "watercolor" << "Aquarell";
        // The same request as in the row above; only the language differs. "de" finds "Aquarell"
        // among the localizations, while "it" finds none and falls back to the template's own
        // title, "Watercolor".
        QTest::newRow("template without a localization for the language uses its title")
            << MakeRequest([] {
                   return GenerationRequest::fromTemplate(demoTemplate("watercolor"), {fixture("chelsea.png")},
                                                          QString(), QString());
               })
            << "it" << State::Background << "template" << "watercolor" << "Watercolor";
    }

    void successfulRun()
    {
        QFETCH(MakeRequest, request);
        QFETCH(QString, language);
        QFETCH(State, stateAtEnd);
        QFETCH(QString, mode);
        QFETCH(QString, templateId);
        QFETCH(QString, title);
        // Replaces the "en" from init() before the rig and the request are made, so the whole run
        // sees the row's language.
        catalog::setLanguageCodeOverride(language);
        GeneratorRig rig(*m_server);
        QSignalSpy running(&rig.generator, &Generator::isRunningChanged);

        // The user leaves while the backend works.
        auto task = rig.generator.run(request());
        // No event loop has turned since run() returned, so this shows that the busy flag and the
        // background task are set up at once, not when the first answer arrives.
        QVERIFY(rig.generator.isRunning());
        QCOMPARE(rig.background.begun(Generator::kBackgroundTaskName), 1);
        // Set after the run began and before syncWait lets events through, so the state is in
        // place by the time the answer can be handled. The decision to notify has to go by the
        // state at the end.
        rig.state.setState(stateAtEnd);
        Outcome outcome;
        // runToEnd can't be used here because the task is already under way; a throw is reported
        // with the text a user would see.
        try {
            outcome.creation = syncWait(std::move(task));
        } catch (...) {
            QFAIL(qPrintable(Generator::userDescription(std::current_exception())));
        }

        QVERIFY(outcome.creation);
        const Creation &creation = *outcome.creation;
        QCOMPARE(creation.title, title);
        QCOMPARE(rig.gallery.creations().size(), 1);
        QCOMPARE(rig.gallery.creations().constFirst(), creation);
        // Asks the stored file itself, so a creation that is listed without a readable PNG behind
        // it fails here.
        QImageReader picture(rig.gallery.filePath(creation));
        QVERIFY2(picture.canRead(), "the filed file is a picture");
        QCOMPARE(picture.format(), QByteArray("png"));

        QVERIFY(!rig.generator.isRunning());
        QCOMPARE(running.size(), 2); // on, then off once
        QCOMPARE(rig.background.begun(Generator::kBackgroundTaskName), 1);
        // One begun, one ended and no stray end, taken together, rule out both background time
        // that is never given back and an end that is sent twice.
        QCOMPARE(rig.background.ended(Generator::kBackgroundTaskName), 1);
        QCOMPARE(rig.background.strayEnds(), 0);

        // Inactive counts as away from the app, just like Background: the rows for both expect a
        // notification.
        if (stateAtEnd == State::Active) {
            QVERIFY(rig.notifications.posted().isEmpty());
        } else {
            QCOMPARE(rig.notifications.posted().size(), 1);
            const platform::LocalNotification &n = rig.notifications.posted().constFirst();
            QCOMPARE(n.title, QStringLiteral("Your image is ready ✨"));
            QCOMPARE(n.body, title);
            // A success leads to the gallery, whichever screen the run came from; a failure leads
            // back to its origin, as failedRun checks.
            QCOMPARE(n.userInfo, (QVariantMap{{"route", "gallery"}}));
            // fromString gives a null id for malformed text, so this line proves the identifier is
            // a UUID and the next one that it is written in upper case.
            QVERIFY(!QUuid::fromString(n.identifier).isNull());
            QCOMPARE(n.identifier, n.identifier.toUpper());
        }

        // The store may be read only once the flush is done; events still on their way would be
        // missing from the counts.
        QVERIFY(syncWait(rig.events.flush(std::chrono::seconds(20))));
        // The whole map is compared, so a second start or an additional failure event breaks the
        // test as surely as a missing one.
        QCOMPARE(storedEvents(*m_server), (QMap<QString, int>{{"generation_start", 1}, {"generation_success", 1}}));
        // With a property name the keys become event/value, for example "generation_start/text"
        // with a count of 1.
        QCOMPARE(storedEvents(*m_server, "mode"),
                 (QMap<QString, int>{{"generation_start/" + mode, 1}, {"generation_success/" + mode, 1}}));
        // A run without a template must not send the property at all, not even empty; hence the
        // check for an empty map.
        const QMap<QString, int> byTemplate = storedEvents(*m_server, "template_id");
        if (templateId.isEmpty())
            QVERIFY(byTemplate.isEmpty());
        else
            QCOMPARE(byTemplate, (QMap<QString, int>{{"generation_start/" + templateId, 1},
                                                     {"generation_success/" + templateId, 1}}));
    }

    void failedRun_data()
    {
        QTest::addColumn<MakeRequest>("request");
        QTest::addColumn<bool>("maintenance");
        // Also decides which exception failedRun expects: NetworkError if true, BackendError if
        // false.
        QTest::addColumn<bool>("functionsUnreachable");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("templateId");
        // The failure as analytics reports it, before the cut to 90 characters.
        QTest::addColumn<QString>("reported");
        // What the failure notification's tap opens: the screen the run was started from.
        QTest::addColumn<QVariantMap>("origin");

        // The reported text here is the full one; failedRun shortens it before comparing it with
        // the store.
        QTest::newRow("face swap without a face: safety text, cut to 90")
            << MakeRequest([] { return GenerationRequest::faceSwap(fixture("coffee.png"), fixture("chelsea.png")); })
            << false << false << "face_swap" << ""
            << QStringLiteral("message(\"%1\")").arg(BackendError::safetyBlockedText())
            << QVariantMap{{"route", "create"}};
        // The origin carries the template's id instead of a route, so a tap leads back to that
        // template.
        QTest::newRow("template that is gone: both events carry its id")
            << MakeRequest([] {
                   return GenerationRequest::fromTemplate(unknownTemplate(), {fixture("chelsea.png")}, std::nullopt,
                                                          QString());
               })
            << false << false << "template" << "retired-long-ago"
            << QStringLiteral("message(\"This template is no longer available.\")")
            << QVariantMap{{"template_id", "retired-long-ago"}};
        // This failure is reported as a bare word, without the message("...") around it that the
        // two rows above have.
        QTest::newRow("maintenance")
            << MakeRequest([] { return GenerationRequest::textToImage(QStringLiteral("a red fox"), QStringLiteral("1:1")); })
            << true << false << "text" << "" << "maintenance" << QVariantMap{{"route", "create"}};
        // The reported text stays empty in the table because it is whatever the NetworkError says;
        // failedRun fills it in once it has caught the error.
        QTest::newRow("no answer from the functions service")
            << MakeRequest([] { return GenerationRequest::enhance(fixture("coffee.png")); })
            << false << true << "enhance" << "" << "" << QVariantMap{{"route", "gallery"}};
    }

    void failedRun()
    {
        QFETCH(MakeRequest, request);
        QFETCH(bool, maintenance);
        QFETCH(bool, functionsUnreachable);
        QFETCH(QString, mode);
        QFETCH(QString, templateId);
        QFETCH(QString, reported);
        QFETCH(QVariantMap, origin);
        // Seeded before the rig exists, so the app never sees the service with maintenance off.
        if (maintenance)
            setMaintenance(true);
        // Only the address of the functions service is replaced. Analytics still goes to the real
        // server, which is why the events can be checked even in the row without an answer.
        GeneratorRig rig(*m_server, functionsUnreachable ? closedPortUrl() : QString());
        rig.state.setState(State::Background); // away from the app: the failure is announced
        QSignalSpy running(&rig.generator, &Generator::isRunningChanged);

        const Outcome outcome = runToEnd(rig.generator, request());

        QVERIFY(!outcome.creation);
        QVERIFY(outcome.error);
        QString description;
        try {
            // Rethrown to tell the two error types apart; the type has to agree with the row's
            // functionsUnreachable.
            std::rethrow_exception(outcome.error);
        } catch (const BackendError &e) {
            QVERIFY(!functionsUnreachable);
            if (maintenance)
                QCOMPARE(e, BackendError::maintenance());
            description = e.description();
        } catch (const NetworkError &e) {
            QVERIFY(functionsUnreachable); // passed through unchanged, not turned into a BackendError
            description = e.description();
            reported = description;
        }
        QVERIFY(!description.isEmpty());
        QVERIFY(!rig.generator.isRunning());
        QCOMPARE(running.size(), 2);
        QCOMPARE(rig.background.begun(Generator::kBackgroundTaskName), 1);
        QCOMPARE(rig.background.ended(Generator::kBackgroundTaskName), 1);
        QCOMPARE(rig.background.strayEnds(), 0);
        // A failed run leaves nothing behind in the gallery, though its background time and busy
        // flag went through the same on and off as in a success.
        QVERIFY(rig.gallery.creations().isEmpty());
        QCOMPARE(rig.notifications.posted().size(), 1);
        const platform::LocalNotification &n = rig.notifications.posted().constFirst();
        QCOMPARE(n.title, QStringLiteral("Couldn't create image"));
        // The notification shows the user's text, while analytics gets the reported form: for the
        // missing template, the sentence alone here and message("...") around it there.
        QCOMPARE(n.body, description);
        QCOMPARE(n.userInfo, origin);

        QVERIFY(syncWait(rig.events.flush(std::chrono::seconds(20))));
        QCOMPARE(storedEvents(*m_server), (QMap<QString, int>{{"generation_start", 1}, {"generation_fail", 1}}));
        QCOMPARE(storedEvents(*m_server, "mode"),
                 (QMap<QString, int>{{"generation_start/" + mode, 1}, {"generation_fail/" + mode, 1}}));
        // Short texts pass whole: "maintenance" has 11 characters and the message about the
        // missing template 48. Anything longer than 90 is stored as its first 90 characters.
        const QString cut = analytics::firstCharacters(reported, 90);
        QVERIFY(cut.size() <= 90);
        QCOMPARE(storedEvents(*m_server, "error"), (QMap<QString, int>{{"generation_fail/" + cut, 1}}));
        if (!templateId.isEmpty())
            QCOMPARE(storedEvents(*m_server, "template_id"),
                     (QMap<QString, int>{{"generation_start/" + templateId, 1}, {"generation_fail/" + templateId, 1}}));
    }

    void backgroundTimeRunningOutEndsTheTaskOnce()
    {
        GeneratorRig rig(*m_server);
        auto task = rig.generator.run(GenerationRequest::textToImage(QStringLiteral("a quiet harbour"), "1:1"));
        // The background task is already held when run() returns, so there is something to expire
        // before any event is handled.
        QCOMPARE(rig.background.runningCount(), 1);
        rig.background.expireAll(); // the system takes the time back mid-call
        // The task is given back from within the expiry itself, without waiting for the event
        // loop, and the run stays busy all the same.
        QCOMPARE(rig.background.ended(Generator::kBackgroundTaskName), 1);
        QVERIFY(rig.generator.isRunning());

        const Creation creation = syncWait(std::move(task)); // the run itself goes on
        QCOMPARE(creation.title, QStringLiteral("a quiet harbour"));
        QCOMPARE(rig.background.begun(Generator::kBackgroundTaskName), 1);
        // Still 1 after the run has finished: the normal end must notice that the expiry has
        // already given the task back. Ending it again would show up here or as a stray end.
        QCOMPARE(rig.background.ended(Generator::kBackgroundTaskName), 1);
        QCOMPARE(rig.background.strayEnds(), 0);
        QVERIFY(!rig.generator.isRunning());
    }

    void overlappingRunsStayBusyUntilTheLastEnds()
    {
        GeneratorRig rig(*m_server);
        QSignalSpy running(&rig.generator, &Generator::isRunningChanged);
        auto first = rig.generator.run(GenerationRequest::textToImage(QStringLiteral("first"), "1:1"));
        // This pair of pictures is refused, so one run fails while the other succeeds, and the
        // busy flag has to come through both kinds of ending.
        auto second = rig.generator.run(GenerationRequest::faceSwap(fixture("coffee.png"), fixture("chelsea.png")));
        QVERIFY(rig.generator.isRunning());

        bool secondFailed = false;
        try {
            syncWait(std::move(second));
        } catch (const BackendError &) {
            secondFailed = true;
        }
        QVERIFY(secondFailed);
        // Which run ends first is not fixed. If the first is still going, the flag must be on; if
        // it happens to be done already, the flag must be off.
        QCOMPARE(rig.generator.isRunning(), !first.isReady());
        QCOMPARE(syncWait(std::move(first)).title, QStringLiteral("first"));
        QVERIFY(!rig.generator.isRunning());
        // On with the first start and off with the last end. A flag that changed for each run
        // would give four signals.
        QCOMPARE(running.size(), 2);
        // Background time, unlike the busy flag, is taken per run: two begun and two ended.
        QCOMPARE(rig.background.begun(Generator::kBackgroundTaskName), 2);
        QCOMPARE(rig.background.ended(Generator::kBackgroundTaskName), 2);
        QCOMPARE(rig.gallery.creations().size(), 1);
    }

    void runSucceedsWithoutANotificationService()
    {
        // There is no bus at this path, so the connection is never made and the real notification
        // class has to cope with a service it can't reach.
        platform::DBusNotifications noService(
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nobus")));
        GeneratorRig rig(*m_server, {}, &noService);
        // Away from the app, so that the finished run does try to notify.
        rig.state.setState(State::Background);
        // Has to be set up before the message appears. It also makes the warning compulsory: QTest
        // fails a test whose expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("notifications unavailable")));
        const Outcome outcome = runToEnd(rig.generator, GenerationRequest::textToImage(QStringLiteral("fog"), "1:1"));
        QVERIFY(outcome.creation);
        QCOMPARE(rig.gallery.creations().size(), 1);
        QVERIFY(!rig.generator.isRunning());
    }

    // The screens' entry: the outcome reaches the screen that started the run, unless the user
    // cancelled it or the screen went away meanwhile; neither stops the run from filing its picture.
    void startHandsTheOutcomeToItsScreen_data()
    {
        QTest::addColumn<MakeRequest>("request");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<int>("filed");

        // Factories shared by several rows; each row calls its own copy and gets a fresh request.
        const MakeRequest dunes([] { return GenerationRequest::textToImage(QStringLiteral("dunes"), "1:1"); });
        const MakeRequest blocked([] { return GenerationRequest::faceSwap(fixture("coffee.png"), fixture("chelsea.png")); });
        // Enlarging the picture to 2000 by 1333 gives the server more work, so that the cancel
        // arrives while the run is still painting.
        const MakeRequest large([] {
            return GenerationRequest::enhance(
                Picture::fromImage(QImage(testpaths::fixture("coffee.png")).scaled(2000, 1333)));
        });
        // The screens get the user-facing text, not the analytics form, and whether Try Again can help
        // (not for a photo the service refuses).
        QTest::newRow("success") << dunes << "" << QStringList{"succeeded"} << 1;
        // The expected text has no " (retryable)" at its end, which is how the row checks that the
        // flag was false.
        QTest::newRow("failure") << blocked << "" << QStringList{"failed: " + BackendError::safetyBlockedText()} << 0;
        QTest::newRow("screen closed, run succeeds") << dunes << "close" << QStringList{} << 1;
        QTest::newRow("screen closed, run fails") << blocked << "close" << QStringList{} << 0;
        QTest::newRow("cancelled") << large << "cancel" << QStringList{} << 0;
    }
    void startHandsTheOutcomeToItsScreen()
    {
        QFETCH(MakeRequest, request);
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, heard);
        QFETCH(int, filed);
        GeneratorRig rig(*m_server);
        // The object the callbacks are tied to; destroying it stands for the user closing the
        // screen.
        auto screen = std::make_unique<QObject>();
        QStringList got;
        std::optional<Creation> reported;
        // Both callbacks write to locals of this function, which stay alive while the test waits
        // below for the run to end.
        rig.generator.start(
            request(), screen.get(),
            [&](const Creation &creation) {
                got << QStringLiteral("succeeded");
                reported = creation;
            },
            [&](const QString &description, bool retryable) {
                got << QStringLiteral("failed: ") + description + (retryable ? QStringLiteral(" (retryable)") : QString());
            });
        QVERIFY(rig.generator.isRunning());
        if (meanwhile == QLatin1String("close")) {
            // Closed before any event is handled, so the outcome is certain to arrive after the
            // screen has gone.
            screen.reset();
        } else if (meanwhile == QLatin1String("cancel")) {
            // Waiting for this stage proves that the server is at work on the run, so the cancel
            // hits a run in progress and not one that was never sent.
            QTRY_COMPARE_WITH_TIMEOUT(rig.generator.stage(), QStringLiteral("painting"), 30000);
            rig.generator.cancel();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!rig.generator.isRunning(), 60000);
        // Gives a callback that is still queued the chance to arrive; otherwise one that should
        // not have been called could slip past the comparison below.
        QCoreApplication::processEvents();

        QCOMPARE(got, heard);
        QCOMPARE(rig.gallery.creations().size(), filed);
        if (reported)
            QCOMPARE(*reported, rig.gallery.creations().constFirst());
        // The confirmation can come after the run has ended on this side, so the journal is read
        // from its file again and again until it is empty.
        if (meanwhile == QLatin1String("cancel"))
            QTRY_VERIFY(generation::RunJournal(rig.journalPath()).entries().isEmpty()); // the backend confirmed it
    }

    // The server is down: the run fails without an answer and the journal keeps it in case the
    // backend got it after all. Once the same request succeeds on a retry, the journal lets go of
    // the failed attempt; another request's entry stays.
    void retrySucceedingClearsTheFailedAttempt()
    {
        GeneratorRig rig(*m_server);
        // Kept in a variable because the retry has to send this very request; the journal must tie
        // it to the failed attempt.
        const auto request = GenerationRequest::textToImage(QStringLiteral("a kite over the dunes"), "1:1");
        QStringList heard;
        const auto keep = [&](const Creation &) { heard << QStringLiteral("made"); };
        const auto fail = [&](const QString &, bool retryable) {
            heard << (retryable ? QStringLiteral("failed, retryable") : QStringLiteral("failed"));
        };
        // The app learnt at launch what the backend offers (a journal for runs among it), then lost it.
        QVERIFY(syncWait(rig.backend.extensions()).requestIds);
        // Both are read while the server is still up. The replacement needs the same port, since
        // the rig keeps its addresses, and the same data directory to carry on with the same
        // store.
        const int port = m_server->port();
        const QString data = m_server->dataDir();
        m_server->stop();
        rig.generator.start(request, this, keep, fail);
        rig.generator.start(GenerationRequest::textToImage(QStringLiteral("another"), "1:1"), this, keep, fail);
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 2, 60000);
        QCOMPARE(heard, (QStringList{"failed, retryable", "failed, retryable"}));
        // Neither run got an answer, so both are kept: the one to be retried and the one that must
        // survive the retry.
        QCOMPARE(generation::RunJournal(rig.journalPath()).entries().size(), 2);

        // A second process in place of the stopped one; m_server stays stopped until cleanup()
        // drops it.
        ServerProcess back({QStringLiteral("--port"), QString::number(port)},
                           {{QStringLiteral("LUMORA_ANALYTICS_SECRET"), kAnalyticsSecret}}, data);
        QVERIFY2(back.start(), qPrintable(back.errorString()));
        rig.generator.start(request, this, keep, fail);
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 3, 60000);
        QCOMPARE(heard.last(), QStringLiteral("made"));
        // Two entries become one, and the title checked next shows that the right one went.
        QTRY_COMPARE(generation::RunJournal(rig.journalPath()).entries().size(), 1);
        QCOMPARE(generation::RunJournal(rig.journalPath()).entries().constFirst().title, QStringLiteral("another"));
    }

    // "Again" asks for another variation of the same request.
    void againAsksForAnotherPicture()
    {
        GeneratorRig rig(*m_server);
        const QList<Creation> made = runThenAgain(rig, GenerationRequest::textToImage(QStringLiteral("a windmill by a canal"), "1:1"));
        // runThenAgain returns a shorter list if a run fails, so the count is checked before at(1)
        // is used.
        QCOMPARE(made.size(), 2);
        QCOMPARE(made.at(1).title, made.at(0).title);
        QFile a(rig.gallery.filePath(made.at(0))), b(rig.gallery.filePath(made.at(1)));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // The title is the same but the bytes differ: the second run was a new variation, not the
        // first answer over again.
        QVERIFY(a.readAll() != b.readAll());
    }

    void progressFollowsTheBackendsStages()
    {
        GeneratorRig rig(*m_server);
        QStringList stages;
        // Starts at the value progress() has between runs, so that a first report of 0 already
        // counts as a step forward.
        double last = -1;
        bool forward = true;
        connect(&rig.generator, &Generator::progressChanged, this, [&] {
            // The signal also comes when the run is over and the stage is cleared. Progress drops
            // back to -1 then, which would otherwise look like a step backwards.
            if (rig.generator.stage().isEmpty())
                return;
            // Strictly greater, so a repeated value fails too, and once false it stays false.
            forward = forward && rig.generator.progress() > last;
            last = rig.generator.progress();
            // A stage can report progress several times; it is listed once, at its first
            // appearance, so the list shows the order in which the stages were entered.
            if (!stages.contains(rig.generator.stage()))
                stages << rig.generator.stage();
        });
        const Outcome outcome = runToEnd(rig.generator, GenerationRequest::enhance(fixture("coffee.png")));
        QVERIFY(outcome.creation);
        QCOMPARE(stages, (QStringList{"reading", "composing", "painting", "finishing"}));
        QVERIFY(forward);
        QCOMPARE(rig.generator.stage(), QString()); // the overlay falls back between runs
        QCOMPARE(rig.generator.progress(), -1.0);
        QVERIFY(outcome.creation->requestId);
        // Filed and acknowledged: nothing waits on the backend, and the journal lets go of the run.
        QTRY_VERIFY(generation::RunJournal(rig.journalPath()).entries().isEmpty());
        // If the query brings no list, the fallback holds one default entry and so is not empty; a
        // failed query therefore leads to another try and never passes for "nothing pending".
        QTRY_VERIFY(syncWait(rig.backend.pendingResults()).value_or(QList<Backend::PendingResult>{{}}).isEmpty());
    }

    void cancelFilesNothingAndIsReported()
    {
        GeneratorRig rig(*m_server);
        const QImage photo = QImage(testpaths::fixture("coffee.png")).scaled(2000, 1333);
        auto task = rig.generator.run(GenerationRequest::enhance(Picture::fromImage(photo)));
        QTRY_COMPARE_WITH_TIMEOUT(rig.generator.stage(), QStringLiteral("painting"), 30000);
        rig.generator.cancel();
        // A cancel has its own exception type, so callers can tell it from a failure and stay
        // silent about it.
        QVERIFY_THROWS_EXCEPTION(generation::GenerationCancelled, syncWait(std::move(task)));
        QVERIFY(!rig.generator.isRunning());
        QVERIFY(rig.gallery.creations().isEmpty());
        QVERIFY(rig.notifications.posted().isEmpty());
        QTRY_VERIFY(generation::RunJournal(rig.journalPath()).entries().isEmpty()); // the backend confirmed the cancel

        QString output;
        QCOMPARE(m_server->runCommand(QStringLiteral("generations"), {QStringLiteral("--json")}, &output), 0);
        // Only the last line of the output is parsed, so lines printed before the JSON do no harm.
        // trimmed() drops the final newline, without which the last piece would be empty.
        const QJsonArray rows = QJsonDocument::fromJson(output.trimmed().split('\n').constLast().toUtf8()).array();
        QCOMPARE(rows.first().toObject().value("status").toString(), QStringLiteral("CANCELLED"));
        // Nothing is picked up later either.
        QVERIFY(syncWait(rig.generator.pickUpResults()).isEmpty());

        QVERIFY(syncWait(rig.events.flush(std::chrono::seconds(20))));
        // A cancelled run counts as neither success nor failure: its start is matched by
        // generation_cancel alone.
        QCOMPARE(storedEvents(*m_server), (QMap<QString, int>{{"generation_start", 1}, {"generation_cancel", 1}}));
        QCOMPARE(storedEvents(*m_server, "mode").value("generation_cancel/enhance"), 1);
        // The duration differs from run to run, for example "generation_cancel/3", so only the
        // part before the number is matched, and it must occur once.
        QCOMPARE(storedEvents(*m_server, "seconds").keys().filter("generation_cancel/").size(), 1);
    }

    // A run whose answer never reached the app (it was closed): the next pick-up files it under the
    // journal's title, once, acknowledges it and announces it.
    void pickUpFilesAResultOnce_data()
    {
        QTest::addColumn<bool>("filedBeforeACrash");
        QTest::newRow("never filed") << false;
        QTest::newRow("filed, then killed before acknowledging") << true;
    }
    void pickUpFilesAResultOnce()
    {
        QFETCH(bool, filedBeforeACrash);
        GeneratorRig rig(*m_server);
        const QString requestId = canonicalUuidText(QUuid::createUuid());
        // Written by hand as the closed app would have left it: the id ties the entry to the
        // server's result, and the title and origin are what the pick-up has to work with later.
        generation::RunJournal(rig.journalPath())
            .add({requestId, QStringLiteral("Harbour at night"), QStringLiteral("text"), std::nullopt,
                  QVariantMap{{"route", "create"}}, QDateTime::currentDateTimeUtc(), true, false});
        // The run as the closed app sent it; its answer is dropped here.
        QJsonObject payload = buildGeneratePayload(GenerationRequest::textToImage("a harbour at night", "1:1"),
                                                   rig.backend.deviceIdentifier(), {});
        // Sending the journal's id is what makes the server keep the result under it until it is
        // acknowledged.
        payload.insert("requestId", requestId);
        const QByteArray image = QByteArray::fromBase64(
            syncWait(rig.backend.callFunction("generate", payload, std::chrono::seconds(60))).value("image").toString().toLatin1());
        // The picture is in the gallery under the same request id while the journal entry and the
        // server's copy are still there, as after a crash between filing and acknowledging.
        if (filedBeforeACrash)
            rig.gallery.add(GalleryStore::pictureData(image), QStringLiteral("Harbour at night"), requestId);

        // The app starts again and reads its journal.
        Generator relaunched(rig.backend, rig.gallery, rig.events, rig.notifications, rig.state, rig.background,
                             nullptr, rig.journalPath());
        const QList<Creation> filed = syncWait(relaunched.pickUpResults());
        // In the crash row the request id is already in the gallery, so nothing new is filed. The
        // result is still acknowledged and the journal emptied, as the checks below show for both
        // rows.
        QCOMPARE(filed.size(), filedBeforeACrash ? 0 : 1);
        QCOMPARE(rig.gallery.creations().size(), 1);
        const Creation creation = rig.gallery.creations().constFirst();
        QCOMPARE(creation.title, QStringLiteral("Harbour at night"));
        QCOMPARE(creation.requestId, std::optional<QString>(requestId));
        QVERIFY(generation::RunJournal(rig.journalPath()).entries().isEmpty());
        // Only a result that was filed just now is announced; the same goes for the success event
        // at the end.
        QCOMPARE(rig.notifications.posted().size(), filedBeforeACrash ? 0 : 1);
        QVERIFY(syncWait(rig.backend.pendingResults())->isEmpty()); // acknowledged

        // A second pick-up finds neither a journal entry nor a pending result and leaves the
        // gallery as it is.
        QVERIFY(syncWait(relaunched.pickUpResults()).isEmpty());
        QCOMPARE(rig.gallery.creations().size(), 1);
        QVERIFY(syncWait(rig.events.flush(std::chrono::seconds(20))));
        // value() gives 0 for a missing key, so the crash row passes only if no success event was
        // stored.
        QCOMPARE(storedEvents(*m_server).value("generation_success"), filedBeforeACrash ? 0 : 1);
    }

    // An answer cut off after its 200 is no answer: the backend may still have finished the run, so the
    // journal keeps it for pick-up.
    void answerCutOffAfter200KeepsTheRunForPickUp()
    {
        CutAnswerServer functions(CutAnswerServer::plainAnswer());
        GeneratorRig rig(*m_server, functions.baseUrl());
        // With streaming off the generator asks for one plain answer, the kind this server begins
        // and then cuts off.
        rig.generator.setStreaming(false);
        const Outcome outcome = runToEnd(rig.generator, GenerationRequest::textToImage(QStringLiteral("a red fox"), "1:1"));
        // The 200 must not count as an answer from the backend: the error is the network's, which
        // leaves the outcome open and the entry worth keeping.
        QVERIFY_THROWS_EXCEPTION(NetworkError, std::rethrow_exception(outcome.error));
        const auto entries = generation::RunJournal(rig.journalPath()).entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().mode, QStringLiteral("text"));
    }

    // A backend that declares no extensions gets exactly the contract's call: no request id (so it keeps
    // nothing for pick-up and the journal holds nothing), no variation, no cancel on the server.
    void withoutDeclarationsOnlyTheContract()
    {
        // An empty list declares that there are no extensions. It is seeded before either rig
        // exists, so both learn it from the start.
        setConfigApp(QJsonObject{{"backendExtensions", QJsonArray()}});
        {
            // No answer: nothing could pick the run up later, so the journal does not keep it.
            GeneratorRig rig(*m_server, closedPortUrl());
            const Outcome outcome = runToEnd(rig.generator, GenerationRequest::enhance(fixture("coffee.png")));
            QVERIFY_THROWS_EXCEPTION(NetworkError, std::rethrow_exception(outcome.error));
            // The opposite of answerCutOffAfter200KeepsTheRunForPickUp, where the same kind of
            // error leaves one entry.
            QVERIFY(generation::RunJournal(rig.journalPath()).entries().isEmpty());
        }
        GeneratorRig rig(*m_server);
        // "Again" sends the same request once more: the same picture (a variation would differ).
        const QList<Creation> made = runThenAgain(rig, GenerationRequest::restyle(fixture("coffee.png"), QStringLiteral("watercolor")));
        QCOMPARE(made.size(), 2);
        const QImage first(rig.gallery.filePath(made.at(0))), again(rig.gallery.filePath(made.at(1)));
        // Two unreadable files would give two null images, which compare as equal; checking one of
        // them rules that out.
        QVERIFY(!first.isNull());
        QVERIFY(first == again);
        QVERIFY(generation::RunJournal(rig.journalPath()).entries().isEmpty());
        // The server kept no result: no run carried a request id (and none was acknowledged).
        const QJsonObject kept = syncWait(rig.backend.callFunction(
            "pendingResults", QJsonObject{{"deviceId", rig.backend.deviceIdentifier()}}, std::chrono::seconds(30)));
        QCOMPARE(kept.value("results").toArray().size(), 0);
        QVERIFY(syncWait(rig.generator.pickUpResults()).isEmpty());

        // Cancel stops waiting and files nothing; the server is not asked, so its run ends as it would.
        const QImage photo = QImage(testpaths::fixture("coffee.png")).scaled(2000, 1333);
        auto task = rig.generator.run(GenerationRequest::enhance(Picture::fromImage(photo)));
        QTRY_COMPARE_WITH_TIMEOUT(rig.generator.stage(), QStringLiteral("painting"), 30000);
        rig.generator.cancel();
        QVERIFY_THROWS_EXCEPTION(generation::GenerationCancelled, syncWait(std::move(task)));
        // Still the two pictures from runThenAgain; the cancelled run adds none.
        QCOMPARE(rig.gallery.creations().size(), 2);
        // Three runs reached the server: the restyle, its repeat and the enhance. The one sent to
        // the closed port never did. The enhance is still going after the app's cancel, hence the
        // wait until it too is "OK".
        QTRY_COMPARE_WITH_TIMEOUT(generationStatuses(), (QStringList{"OK", "OK", "OK"}), 60000);
    }

private:
    // Runs the request as a screen does, then "Again" on its creation; the creations made.
    QList<Creation> runThenAgain(GeneratorRig &rig, const GenerationRequest &request)
    {
        QList<Creation> made;
        const auto keep = [&](const Creation &creation) { made << creation; };
        // A failure only leaves a warning. Nothing is added to the list, so the wait below runs
        // into its limit and the caller sees too few creations.
        const auto fail = [](const QString &description, bool) { qWarning("run failed: %s", qPrintable(description)); };
        rig.generator.start(request, this, keep, fail);
        // Without a first creation there is no request to look up, so the list goes back empty.
        if (!QTest::qWaitFor([&] { return made.size() == 1; }, 60000))
            return made;
        // The generator itself finds the request that belongs to the creation's id; startAgain
        // then works with that one, not with this function's parameter.
        rig.generator.startAgain(*rig.generator.requestFor(made.first().id), this, keep, fail);
        (void)QTest::qWaitFor([&] { return made.size() == 2; }, 60000); // the caller checks the count
        return made;
    }

    // The statuses of the runs the server logged, newest first.
    QStringList generationStatuses() const
    {
        QString output;
        // An empty list on failure matches no expected statuses, so a caller that polls simply
        // tries again.
        if (m_server->runCommand(QStringLiteral("generations"), {QStringLiteral("--json")}, &output) != 0)
            return {};
        QStringList statuses;
        for (const QJsonValue &row : QJsonDocument::fromJson(output.trimmed().split('\n').constLast().toUtf8()).array())
            statuses << row.toObject().value("status").toString();
        return statuses;
    }

    void setMaintenance(bool on)
    {
        setConfigApp(QJsonObject{{"maintenance", on}});
    }

    // Replaces "config/app" with its usual switches, changed or added to by `changes`.
    void setConfigApp(const QJsonObject &changes)
    {
        // Seeding replaces the whole document, so the usual fields have to be sent along each
        // time. With {"maintenance", true} the first value is overridden and the other two stay;
        // "backendExtensions" is added as a fourth.
        QJsonObject fields{{"maintenance", false}, {"minIosBuild", 0}, {"faceSwapEnabled", true}};
        for (auto it = changes.begin(); it != changes.end(); ++it)
            fields.insert(it.key(), it.value());
        // The directory and the file in it are deleted when this function returns, by which time
        // seed() is done with them.
        QTemporaryDir dir;
        const QJsonObject bundle{
            {"lumoraBundle", 1},
            {"documents", QJsonObject{{"config/app", fields}}},
        };
        QFile file(dir.filePath("config-app.json"));
        // On failure this leaves only the helper; the calling test is marked as failed but carries
        // on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(bundle).toJson());
        // Writes out what is still buffered, so the server's seed reads the whole bundle.
        file.close();
        QString output;
        QVERIFY2(m_server->seed(file.fileName(), &output), qPrintable(output));
    }

    // Made in init() and dropped in cleanup(), so it is set throughout a test.
    // retrySucceedingClearsTheFailedAttempt stops the process but leaves the object in place.
    std::unique_ptr<ServerProcess> m_server;
};

// The moc output is included after this because the class with Q_OBJECT is defined in a .cpp file,
// not in a header.
LUMORA_TEST_MAIN(GeneratorTest)
#include "tst_generator.moc"
