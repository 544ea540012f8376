// The engine providers against stand-ins of their APIs (EngineStandIns.h), through "generate":
// pictures for every mode, progress into the streamed stages, cancel reaching the engine and
// refunding, failures as sentences, and what each provider offers.
#include "ComfyUiProvider.h"
#include "EngineStandIns.h"
#include "GenerateFunction.h"
#include "GenerateTestSupport.h"
#include "ImagesProvider.h"
#include "LocalProvider.h"
#include "RunControl.h"
#include "SdApiProvider.h"
#include "TestMain.h"

#include <QTemporaryDir>
#include <future>

using namespace gentest;
using generate::JobKind;
using protocol::CallableError;
using protocol::StatusCode;

// Qt Test keeps table values in QVariant, so these enums must be declared before addColumn and
// QFETCH can carry them.
Q_DECLARE_METATYPE(StatusCode)
Q_DECLARE_METATYPE(JobKind)

namespace {

const QString kUid = QStringLiteral("user-engines");

// A global, because qInstallMessageHandler takes a plain function pointer that cannot capture
// anything. The test that installs the handler clears the list first.
QStringList g_log;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

// What one streamed run gave: the final reply, and every progress report in the order it came.
struct Streamed {
    protocol::CallableResult result;
    std::vector<std::pair<generate::Stage, double>> progress;
};

// The streaming form's path: a run control on the thread, its progress collected; `onProgress` may
// cancel.
Streamed streamed(generate::Environment &env, const QJsonObject &data, generate::Provider &provider,
                  generate::RunControl &control, const std::function<void(double)> &onProgress = {})
{
    Streamed out;
    // The callback writes into the local `out`, so a control belongs to one run. Each test makes a
    // fresh one for every call.
    control.onProgress = [&](generate::Stage stage, double progress) {
        out.progress.emplace_back(stage, progress);
        if (onProgress)
            onProgress(progress);
    };
    // The control is set for the current thread, so this scope and the call below must stay on the
    // same thread. Tests that run in the background therefore hand the whole function to
    // std::async.
    const generate::ScopedRunControl scope(&control);
    out.result = generate::handleGenerateWith(env, kUid, data, provider);
    return out;
}

const CallableError *errorOf(const protocol::CallableResult &result)
{
    // Null when the reply is not an error, so the tests use this one pointer to check both success
    // and failure.
    return std::get_if<CallableError>(&result);
}

// Progress reported inside the picture stage, beyond its start: the engine's own.
bool hasEngineProgress(const Streamed &s)
{
    // Both bounds are exclusive. In Painting a report of 0.5 counts while 0.26 and 0.9 do not, and
    // 0.5 in another stage does not count either.
    for (const auto &[stage, progress] : s.progress)
        if (stage == generate::Stage::Painting && progress > 0.26 && progress < 0.9)
            return true;
    return false;
}

} // namespace

class TestGenerateEngines : public QObject {
    Q_OBJECT

    QByteArray m_photo, m_answer;
    // Shared by several tests and rows, so its use counts keep growing. Tests compare a count
    // before and after, or make their own TestEnvironment when they need counts that start fresh.
    TestEnvironment m_env;

    std::unique_ptr<generate::Provider> provider(const QString &engine, standin::Base &standIn)
    {
        if (engine == QLatin1String("comfyui")) {
            qputenv("LUMORA_COMFYUI_URL", standIn.url().toLatin1());
            qputenv("LUMORA_COMFYUI_CHECKPOINT", "model-xl.safetensors");
            QString error;
            auto settings = generate::ComfyUiSettings::fromEnvironment(&error);
            if (!settings)
                qFatal("%s", qPrintable(error));
            settings->timeoutSeconds = 60;
            return std::make_unique<generate::ComfyUiProvider>(*settings);
        }
        if (engine == QLatin1String("sdapi"))
            return std::make_unique<generate::SdApiProvider>(
                generate::SdApiSettings{*generate::engine::endpointFrom(standIn.url()), 60});
        generate::ImagesSettings s;
        s.endpoint = *generate::engine::endpointFrom(standIn.url("/v1/"));
        s.model = QStringLiteral("picture-model-2");
        s.apiKey = "sk-test-1234";
        s.timeoutSeconds = 60;
        return std::make_unique<generate::ImagesProvider>(s);
    }

    // Returns the base type. Tests that need an engine's own records use static_cast, which checks
    // nothing at run time, so the name tested there must be the one passed here.
    static std::unique_ptr<standin::Base> standIn(const QString &engine)
    {
        if (engine == QLatin1String("comfyui"))
            return std::make_unique<standin::ComfyUi>();
        if (engine == QLatin1String("sdapi"))
            return std::make_unique<standin::SdApi>();
        return std::make_unique<standin::Images>();
    }

    // Builds the smallest request for a mode. Only "text" goes without a photo. "template" adds
    // the template's id and "restyle" a prompt, while "upscale" sends the photo alone.
    QJsonObject request(const QString &mode)
    {
        if (mode == QLatin1String("text")) {
            QJsonObject o = payload(mode, {});
            o.insert(QStringLiteral("prompt"), QStringLiteral("a lighthouse in a storm"));
            o.insert(QStringLiteral("aspectRatio"), QStringLiteral("16:9"));
            return o;
        }
        QJsonObject o = payload(mode, {base64(m_photo)});
        if (mode == QLatin1String("template"))
            o.insert(QStringLiteral("templateId"), QStringLiteral("winter"));
        if (mode == QLatin1String("restyle"))
            o.insert(QStringLiteral("prompt"), QStringLiteral("watercolor"));
        return o;
    }

    static void addEngines()
    {
        QTest::addColumn<QString>("engine");
        for (const char *engine : {"comfyui", "sdapi", "images"})
            QTest::newRow(engine) << QString::fromLatin1(engine);
    }

private slots:
    void initTestCase()
    {
        m_photo = encode(fixture("chelsea.png"));
        // The answer is a different picture from the photo, so comparing bytes with m_answer also
        // catches a provider that hands the input back.
        m_answer = encode(fixture("astronaut.png"), ".png");
        // This template exercises two steps: `{text}` in the prompt has to be filled from the
        // default, and 3:4 has to reach the engine as a portrait size.
        m_env.templates[QStringLiteral("winter")] = templateDoc(
            QStringLiteral("winter"), {{QStringLiteral("prompt"), text(QStringLiteral("A winter card saying \"{text}\""))},
                                      {QStringLiteral("textDefault"), text(QStringLiteral("Happy holidays"))},
                                      {QStringLiteral("aspectRatio"), text(QStringLiteral("3:4"))}});
    }

    void everyModeReturnsTheEnginesPicture_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("sent"); // what the engine was asked for
        for (const char *mode : {"text", "restyle", "template", "upscale"}) {
            const QString m = QLatin1String(mode);
            const bool text = m == QLatin1String("text"), up = m == QLatin1String("upscale");
            // For ComfyUI the expected value is a node type searched for in the workflow's JSON.
            // For the other two engines it is the request path, compared exactly.
            QTest::addRow("comfyui %s", mode) << "comfyui" << m << (text ? "EmptyLatentImage" : up ? "ImageScaleBy" : "VAEEncode");
            QTest::addRow("sdapi %s", mode) << "sdapi" << m << (text ? "/sdapi/v1/txt2img" : up ? "/sdapi/v1/extra-single-image" : "/sdapi/v1/img2img");
            QTest::addRow("images %s", mode) << "images" << m << (text ? "generations" : "edits");
        }
    }

    void everyModeReturnsTheEnginesPicture()
    {
        QFETCH(QString, engine);
        QFETCH(QString, mode);
        QFETCH(QString, sent);
        auto stand = standIn(engine);
        stand->answer = m_answer.toStdString();
        auto chosen = provider(engine, *stand);
        // Earlier rows have already raised this count, so only the difference is checked. The
        // count is read before the plain form runs and compared before the streaming form adds its
        // own use.
        const int usedBefore = m_env.used[kUid];

        // Plain form.
        QByteArray bytes;
        replyPicture(generate::handleGenerateWith(m_env, kUid, request(mode), *chosen), &bytes);
        QCOMPARE(bytes, m_answer);
        QCOMPARE(m_env.used[kUid], usedBefore + 1);

        // Streaming form: the same picture, stages in order.
        generate::RunControl control;
        const Streamed s = streamed(m_env, request(mode), *chosen, control);
        QVERIFY(!errorOf(s.result));
        QVERIFY(!s.progress.empty());
        QCOMPARE(s.progress.back().first, generate::Stage::Finishing);

        std::lock_guard lock(stand->mutex);
        QVERIFY2(stand->problems.isEmpty(), qPrintable(stand->problems.join(QStringLiteral("; "))));
        if (engine == QLatin1String("comfyui")) {
            auto &comfy = static_cast<standin::ComfyUi &>(*stand);
            QCOMPARE(int(comfy.prompts.size()), 2);
            const QByteArray workflow = QJsonDocument(comfy.prompts.front().workflow).toJson();
            QVERIFY2(workflow.contains(sent.toLatin1()), workflow.constData());
            QVERIFY(workflow.contains("model-xl.safetensors"));
            // Two runs, two seeds: Again gives another picture.
            auto seedOf = [](const QJsonObject &w) {
                // Node names are not fixed, so the seed is found by node type. Without a KSampler
                // the result is -1.
                for (const QJsonValue &node : w)
                    if (node.toObject().value("class_type").toString() == QLatin1String("KSampler"))
                        return node.toObject().value("inputs").toObject().value("seed").toDouble();
                return -1.0;
            };
            // Two workflows without a KSampler would both give -1 and fail here, so every mode's
            // workflow, upscale included, must contain one.
            QVERIFY(seedOf(comfy.prompts[0].workflow) != seedOf(comfy.prompts[1].workflow));
            // The needle is JSON text, where a quote inside a string is written as a backslash and
            // a quote. request() adds no text of its own, so the default "Happy holidays" must
            // stand in for `{text}`.
            if (mode == QLatin1String("template"))
                QVERIFY(workflow.contains("A winter card saying \\\"Happy holidays\\\""));
            // Both finished prompts were removed from the engine's history.
            QCOMPARE(comfy.forgotten.size(), 2);
        } else if (engine == QLatin1String("sdapi")) {
            auto &sd = static_cast<standin::SdApi &>(*stand);
            QCOMPARE(sd.jobs.front().value("path").toString(), sent);
            if (mode == QLatin1String("text")) {
                QVERIFY(sd.jobs[0].value("width").toInt() > sd.jobs[0].value("height").toInt()); // 16:9
                QCOMPARE(sd.jobs[0].value("prompt").toString(), QStringLiteral("a lighthouse in a storm"));
                QVERIFY(sd.jobs[0].value("seed") != sd.jobs[1].value("seed"));
            }
            if (mode == QLatin1String("template")) // 3:4
                QVERIFY(sd.jobs[0].value("width").toInt() < sd.jobs[0].value("height").toInt());
        } else {
            auto &images = static_cast<standin::Images &>(*stand);
            QCOMPARE(images.requests.front().value("path").toString(), sent);
            QCOMPARE(images.requests.front().value("model").toString(), QStringLiteral("picture-model-2"));
            QCOMPARE(images.requests.front().value("authorization").toString(), QStringLiteral("Bearer sk-test-1234"));
            QCOMPARE(images.requests.front().value("response_format").toString(), QStringLiteral("b64_json"));
            // The request asks for 16:9 but the engine is sent 1536x1024, which is 3:2: the ratio
            // becomes a landscape size, not an exact match.
            if (mode == QLatin1String("text"))
                QCOMPARE(images.requests.front().value("size").toString(), QStringLiteral("1536x1024"));
        }
    }

    void progressComesFromTheEngine_data() { addEngines(); }
    void progressComesFromTheEngine()
    {
        QFETCH(QString, engine);
        if (engine == QLatin1String("images"))
            QSKIP("the images API reports no progress");
        auto stand = standIn(engine);
        stand->answer = m_answer.toStdString();
        stand->hold = engine == QLatin1String("sdapi"); // polled while the job is under way
        auto chosen = provider(engine, *stand);
        generate::RunControl control;
        // The run needs its own thread because the sdapi job is held until this thread releases
        // it. Called directly, it would never come back.
        std::future<Streamed> run = std::async(std::launch::async, [&] {
            return streamed(m_env, request(QStringLiteral("text")), *chosen, control);
        });
        if (engine == QLatin1String("sdapi")) {
            auto &sd = static_cast<standin::SdApi &>(*stand);
            QVERIFY(stand->waitFor([&] { return sd.progressValue >= 0.5; }));
            std::lock_guard lock(stand->mutex);
            sd.hold = false;
            ++sd.interrupts; // lets the held job answer, as if it had finished
            stand->changed.notify_all();
        }
        const Streamed s = run.get();
        QVERIFY(!errorOf(s.result));
        QVERIFY(hasEngineProgress(s));
        // Progress must rise strictly: 0.3 followed by 0.3 fails just as 0.3 followed by 0.2 does.
        for (size_t i = 1; i < s.progress.size(); ++i)
            QVERIFY(s.progress[i].second > s.progress[i - 1].second);
    }

    void cancelReachesTheEngineAndRefunds_data() { addEngines(); }
    void cancelReachesTheEngineAndRefunds()
    {
        QFETCH(QString, engine);
        auto stand = standIn(engine);
        stand->answer = m_answer.toStdString();
        // The engine never finishes by itself here, so the cancel below cannot lose a race against
        // a finished picture.
        stand->hold = true;
        auto chosen = provider(engine, *stand);
        // A separate environment, so that `taken` and `refunded` count this run alone. It copies
        // only the templates.
        TestEnvironment env;
        env.templates = m_env.templates;
        generate::RunControl control;
        std::future<Streamed> run = std::async(std::launch::async, [&] {
            return streamed(env, request(QStringLiteral("restyle")), *chosen, control);
        });
        // Cancel once the engine has the job.
        if (engine == QLatin1String("comfyui"))
            QVERIFY(stand->waitFor([&] { return !static_cast<standin::ComfyUi &>(*stand).prompts.empty(); }));
        else if (engine == QLatin1String("sdapi"))
            QVERIFY(stand->waitFor([&] { return static_cast<standin::SdApi &>(*stand).inFlight > 0; }));
        else
            QVERIFY(stand->waitFor([&] { return !static_cast<standin::Images &>(*stand).requests.empty(); }));
        // Called from the test's thread while the run is under way on another. Each branch above
        // has first seen the job arrive, so this tests stopping an engine at work and not a
        // request that was never sent.
        control.cancel();
        const Streamed s = run.get();
        const auto *error = errorOf(s.result);
        QVERIFY(error);
        QCOMPARE(error->code, StatusCode::Cancelled);
        // The use is taken when the job starts and given back after the cancel, so one of each is
        // expected, not zero.
        QCOMPARE(env.taken, 1);
        QCOMPARE(env.refunded, 1);

        std::lock_guard lock(stand->mutex);
        if (engine == QLatin1String("comfyui")) {
            auto &comfy = static_cast<standin::ComfyUi &>(*stand);
            // Comparing the whole list checks two things: the interrupt names this prompt's id,
            // and it was sent only once.
            QCOMPARE(comfy.interrupts, QStringList{comfy.prompts.front().id});
            QVERIFY(comfy.prompts.front().interrupted);
            QCOMPARE(comfy.forgotten, QStringList{comfy.prompts.front().id});
        } else if (engine == QLatin1String("sdapi")) {
            auto &sd = static_cast<standin::SdApi &>(*stand);
            QCOMPARE(sd.interrupts, 1);
            // An interrupt sent after the job has ended could hit whatever runs next, so none may
            // arrive while the engine is idle.
            QCOMPARE(sd.interruptsWhileIdle, 0);
        } else {
            // For this engine no interrupt is checked. The held request is let go by hand, under
            // the lock and with a notify so that the waiting side sees it.
            static_cast<standin::Images &>(*stand).released = true;
            stand->changed.notify_all();
        }
    }

    void aWaitingComfyPromptLeavesTheQueue()
    {
        standin::ComfyUi stand;
        stand.answer = m_answer.toStdString();
        // The prompt stays in the engine's queue and never starts, so cancelling must take it out
        // of the queue instead of interrupting.
        stand.pending = true;
        auto chosen = provider(QStringLiteral("comfyui"), stand);
        TestEnvironment env;
        generate::RunControl control;
        std::future<Streamed> run = std::async(std::launch::async, [&] {
            return streamed(env, request(QStringLiteral("text")), *chosen, control);
        });
        QVERIFY(stand.waitFor([&] { return !stand.prompts.empty(); }));
        control.cancel();
        const auto *error = errorOf(run.get().result);
        QVERIFY(error && error->code == StatusCode::Cancelled);
        std::lock_guard lock(stand.mutex);
        QCOMPARE(stand.dequeued, QStringList{stand.prompts.front().id});
        QVERIFY(stand.interrupts.isEmpty()); // nothing of anyone else's was stopped
        QCOMPARE(env.refunded, 1);
    }

    void comfyWithoutItsSocketFollowsTheHistory()
    {
        standin::ComfyUi stand;
        stand.answer = m_answer.toStdString();
        // Without the socket the finished picture has to be found another way. Only the picture is
        // checked here, not progress.
        stand.socketOff = true;
        auto chosen = provider(QStringLiteral("comfyui"), stand);
        QByteArray bytes;
        replyPicture(generate::handleGenerateWith(m_env, kUid, request(QStringLiteral("text")), *chosen), &bytes);
        QCOMPARE(bytes, m_answer);
    }

    void sdapiRunsOneJobAtATime()
    {
        standin::SdApi stand;
        stand.answer = m_answer.toStdString();
        stand.hold = true;
        // Two provider objects share one server, so the turn must be kept across providers. A lock
        // inside each object would let both jobs through.
        auto first = provider(QStringLiteral("sdapi"), stand);
        auto second = provider(QStringLiteral("sdapi"), stand);
        TestEnvironment env;
        generate::RunControl control1, control2;
        auto a = std::async(std::launch::async, [&] { return streamed(env, request(QStringLiteral("text")), *first, control1); });
        // The first job must be in flight before the second run starts. Otherwise either of them
        // could get the turn.
        QVERIFY(stand.waitFor([&] { return stand.inFlight == 1; }));
        auto b = std::async(std::launch::async, [&] { return streamed(env, request(QStringLiteral("restyle")), *second, control2); });
        // The second waits for its turn in the server, so cancelling it never interrupts the first.
        control2.cancel();
        // The first job is still held at this point, so get() returning shows that a cancelled run
        // gives up its wait and does not sit out the job ahead of it.
        QCOMPARE(errorOf(b.get().result)->code, StatusCode::Cancelled);
        {
            std::lock_guard lock(stand.mutex);
            QCOMPARE(stand.interrupts, 0);
            // The second job never reached the engine: only the first was posted.
            QCOMPARE(int(stand.jobs.size()), 1);
            stand.hold = false;
            ++stand.interrupts; // the first job finishes
            stand.changed.notify_all();
        }
        QVERIFY(!errorOf(a.get().result));
        // The peak over the whole test, so it also catches an overlap that had ended by now.
        QCOMPARE(stand.mostInFlight, 1);
    }

    void failuresBecomeSentences_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("status"); // 0: nothing listens
        QTest::addColumn<StatusCode>("code");
        // An engine that cannot be reached or is overloaded gives Unavailable. One that answers
        // with 400 or 500 gives Internal.
        for (const char *engine : {"comfyui", "sdapi", "images"}) {
            QTest::addRow("%s unreachable", engine) << engine << 0 << StatusCode::Unavailable;
            QTest::addRow("%s refuses", engine) << engine << 400 << StatusCode::Internal;
            QTest::addRow("%s fails", engine) << engine << 500 << StatusCode::Internal;
            QTest::addRow("%s overloaded", engine) << engine << 503 << StatusCode::Unavailable;
        }
    }
    void failuresBecomeSentences()
    {
        QFETCH(QString, engine);
        QFETCH(int, status);
        QFETCH(StatusCode, code);
        auto stand = standIn(engine);
        stand->answer = m_answer.toStdString();
        stand->status = status;
        auto chosen = provider(engine, *stand);
        if (status == 0)
            stand->stop();
        TestEnvironment env;
        g_log.clear();
        const auto previous = qInstallMessageHandler(collect);
        const auto result = generate::handleGenerateWith(env, kUid, request(QStringLiteral("text")), *chosen);
        // The old handler goes back before the first check, because a failing QVERIFY leaves the
        // function at once and would keep the collector installed for later tests.
        qInstallMessageHandler(previous);
        const auto *error = errorOf(result);
        QVERIFY(error);
        QCOMPARE(protocol::statusName(error->code), protocol::statusName(code));
        QVERIFY(error->message.endsWith(QLatin1Char('.'))); // a sentence for the user...
        // The word comes from the engine's own error text. It must not reach the user, yet for
        // status 400 the log has to contain it.
        QVERIFY(!error->message.contains(QLatin1String("secret")));
        if (status == 400) // ...while the log says what the engine said
            QVERIFY2(g_log.join('\n').contains(QLatin1String("secret")), qPrintable(g_log.join('\n')));
        QCOMPARE(env.refunded, 1);
    }

    void oversizedOrBrokenAnswersAreRefused_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("answer");
        // At 9000 x 9000 this is 81,000,000 pixels, or 243 MB once decoded at three bytes each. A
        // single colour compresses well, so a limit on the size of the file alone would not catch
        // it.
        cv::Mat huge(9000, 9000, CV_8UC3, cv::Scalar(10, 20, 30)); // 81 megapixels, a small PNG
        const QByteArray big = encode(huge, ".png");
        for (const char *engine : {"comfyui", "sdapi", "images"}) {
            QTest::addRow("%s too many pixels", engine) << engine << big;
            QTest::addRow("%s not a picture", engine) << engine << QByteArray("<html>oops</html>");
        }
    }
    void oversizedOrBrokenAnswersAreRefused()
    {
        QFETCH(QString, engine);
        QFETCH(QByteArray, answer);
        auto stand = standIn(engine);
        stand->answer = answer.toStdString();
        auto chosen = provider(engine, *stand);
        TestEnvironment env;
        const auto result = generate::handleGenerateWith(env, kUid, request(QStringLiteral("text")), *chosen);
        const auto *error = errorOf(result);
        QVERIFY(error);
        // A reply that arrived but cannot be used counts as Internal, not Unavailable, and the use
        // is still given back.
        QCOMPARE(error->code, StatusCode::Internal);
        QCOMPARE(env.refunded, 1);
    }

    void whatEachProviderOffers_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("faceSwap");  // "yes" or "no"
        QTest::addColumn<QString>("model");     // templates that need a model
        QTest::newRow("local") << "local" << "yes" << "no";
        QTest::newRow("remote") << "remote" << "yes" << "yes";
        QTest::newRow("comfyui") << "comfyui" << "no" << "yes";
        QTest::newRow("sdapi") << "sdapi" << "no" << "yes";
        QTest::newRow("images") << "images" << "no" << "yes";
    }
    void whatEachProviderOffers()
    {
        QFETCH(QString, provider);
        QFETCH(QString, faceSwap);
        QFETCH(QString, model);
        // Settings for every engine are filled in for every row, so LUMORA_PROVIDER alone decides
        // which provider is made.
        qputenv("LUMORA_PROVIDER", provider.toLatin1());
        qputenv("LUMORA_REMOTE_ENDPOINT", "http://127.0.0.1:9");
        qputenv("LUMORA_REMOTE_MODEL", "m");
        qputenv("LUMORA_REMOTE_API_KEY", "k");
        qputenv("LUMORA_COMFYUI_URL", "http://127.0.0.1:9");
        qputenv("LUMORA_COMFYUI_CHECKPOINT", "model.safetensors");
        qputenv("LUMORA_SDAPI_URL", "http://127.0.0.1:9");
        qputenv("LUMORA_IMAGES_URL", "http://127.0.0.1:9/v1");
        qputenv("LUMORA_IMAGES_MODEL", "m");
        QString error;
        const auto chosen = generate::providerFromEnvironment(&error);
        // Removed before the checks, so a failing row does not leave its choice behind for the
        // next test.
        qunsetenv("LUMORA_PROVIDER");
        QVERIFY2(chosen, qPrintable(error));
        const generate::Capabilities c = chosen->capabilities();
        QCOMPARE(c.can(JobKind::FaceSwap), faceSwap == QLatin1String("yes"));
        for (const JobKind kind : {JobKind::Text, JobKind::Restyle, JobKind::Upscale}) {
            QVERIFY(generate::templateOffered(QString(), kind, c));
            // "model" and "remote" are answered alike: the local provider offers neither, the
            // other four offer both. A need that nobody knows is offered by none.
            QCOMPARE(generate::templateOffered(QStringLiteral("model"), kind, c), model == QLatin1String("yes"));
            QCOMPARE(generate::templateOffered(QStringLiteral("remote"), kind, c), model == QLatin1String("yes"));
            QVERIFY(!generate::templateOffered(QStringLiteral("time machine"), kind, c));
        }

        // A mode the provider cannot do is refused before anything is taken from the quota.
        TestEnvironment env;
        const auto result = generate::handleGenerateWith(env, kUid, payload(QStringLiteral("faceSwap"), {base64(m_photo), base64(m_photo)}), *chosen);
        // Only refusals are checked. For local and remote the result is left alone, as nothing
        // here depends on how that swap ends.
        if (faceSwap == QLatin1String("no")) {
            QCOMPARE(errorOf(result)->code, StatusCode::FailedPrecondition);
            QCOMPARE(env.taken, 0);
        }
    }

    void templateKinds_data()
    {
        QTest::addColumn<bool>("upscaleKind");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<JobKind>("kind");
        // The number of photos decides between Text (none) and Restyle (one or two), but the
        // upscale flag comes first: with one photo it gives Upscale.
        QTest::newRow("photo") << false << 1 << JobKind::Restyle;
        QTest::newRow("two photos") << false << 2 << JobKind::Restyle;
        QTest::newRow("no photo") << false << 0 << JobKind::Text;
        QTest::newRow("enhance") << true << 1 << JobKind::Upscale;
    }
    void templateKinds()
    {
        QFETCH(bool, upscaleKind);
        QFETCH(int, inputs);
        QFETCH(JobKind, kind);
        QCOMPARE(int(generate::templateJobKind(upscaleKind, inputs)), int(kind));
    }

    void comfyWorkflowsFromAFolder()
    {
        // Only the kinds whose file is there are offered; a broken file stops the start with its name.
        QTemporaryDir dir;
        QFile text(dir.filePath(QStringLiteral("text.json")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The two placeholders differ on purpose. `{{prompt}}` sits inside a longer string, while
        // `{{seed}}` is the whole value.
        text.write(R"({"1": {"class_type": "MyTextNode", "inputs": {"text": "{{prompt}}, cinematic", "seed": "{{seed}}"}}})");
        // Closing writes out the buffered text, which must be on disk before fromEnvironment reads
        // the folder.
        text.close();
        qputenv("LUMORA_COMFYUI_URL", "http://127.0.0.1:9");
        qunsetenv("LUMORA_COMFYUI_CHECKPOINT"); // this workflow loads none
        qputenv("LUMORA_COMFYUI_WORKFLOWS", dir.path().toLocal8Bit());
        QString error;
        auto settings = generate::ComfyUiSettings::fromEnvironment(&error);
        QVERIFY2(settings, qPrintable(error));
        const auto c = generate::ComfyUiProvider(*settings).capabilities();
        QVERIFY(c.can(JobKind::Text));
        QVERIFY(!c.can(JobKind::Restyle));
        QVERIFY(!c.can(JobKind::FaceSwap));

        // The prompt contains quotes to show that values are put in as JSON values. Pasted into
        // the file's text, they would end the string early and break the document.
        const QJsonObject filled = generate::ComfyUiProvider::filled(
            settings->workflows.at(JobKind::Text), {{QStringLiteral("prompt"), QStringLiteral("a \"quoted\" cat")}, {QStringLiteral("seed"), 42}});
        const QJsonObject inputs = filled.value("1").toObject().value("inputs").toObject();
        QCOMPARE(inputs.value("text").toString(), QStringLiteral("a \"quoted\" cat, cinematic"));
        // A placeholder that is the whole value takes the type of what replaces it. Had the seed
        // become the string "42", toInteger() would return 0.
        QCOMPARE(inputs.value("seed").toInteger(), 42);

        QFile restyle(dir.filePath(QStringLiteral("restyle.json")));
        QVERIFY(restyle.open(QIODevice::WriteOnly));
        // The node loads a fixed file and has no `{{image}}`, so a user's photo could never reach
        // it. The error must name both the file and the missing placeholder.
        restyle.write(R"({"1": {"class_type": "LoadImage", "inputs": {"image": "photo.png"}}})");
        restyle.close();
        QVERIFY(!generate::ComfyUiSettings::fromEnvironment(&error));
        QVERIFY2(error.contains(QLatin1String("restyle.json")) && error.contains(QLatin1String("{{image}}")), qPrintable(error));
        // The folder is deleted when `dir` goes out of scope, so the variable must not keep
        // pointing at it for later tests.
        qunsetenv("LUMORA_COMFYUI_WORKFLOWS");
    }

    void settingsAreChecked_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QStringList>("environment"); // NAME=value
        // The variable that the error must mention, so whoever starts the server learns which
        // setting to correct.
        QTest::addColumn<QString>("named");
        QTest::newRow("comfyui without URL") << "comfyui" << QStringList{"LUMORA_COMFYUI_CHECKPOINT=m"} << "LUMORA_COMFYUI_URL";
        // A URL that is present but has the wrong scheme is reported under the same name as a
        // missing one.
        QTest::newRow("comfyui file URL") << "comfyui" << QStringList{"LUMORA_COMFYUI_URL=file:///tmp", "LUMORA_COMFYUI_CHECKPOINT=m"} << "LUMORA_COMFYUI_URL";
        QTest::newRow("comfyui without checkpoint") << "comfyui" << QStringList{"LUMORA_COMFYUI_URL=http://gpu:8188"} << "LUMORA_COMFYUI_CHECKPOINT";
        QTest::newRow("comfyui missing folder") << "comfyui" << QStringList{"LUMORA_COMFYUI_URL=http://gpu:8188", "LUMORA_COMFYUI_CHECKPOINT=m", "LUMORA_COMFYUI_WORKFLOWS=/no/such/folder"} << "LUMORA_COMFYUI_WORKFLOWS";
        QTest::newRow("sdapi without URL") << "sdapi" << QStringList{} << "LUMORA_SDAPI_URL";
        QTest::newRow("images without URL") << "images" << QStringList{"LUMORA_IMAGES_MODEL=m"} << "LUMORA_IMAGES_URL";
        QTest::newRow("images without model") << "images" << QStringList{"LUMORA_IMAGES_URL=http://gpu/v1"} << "LUMORA_IMAGES_MODEL";
    }
    void settingsAreChecked()
    {
        QFETCH(QString, provider);
        QFETCH(QStringList, environment);
        QFETCH(QString, named);
        const char *all[] = {"LUMORA_COMFYUI_URL", "LUMORA_COMFYUI_CHECKPOINT", "LUMORA_COMFYUI_WORKFLOWS", "LUMORA_SDAPI_URL",
                             "LUMORA_IMAGES_URL", "LUMORA_IMAGES_MODEL"};
        // Earlier tests leave some of these set. Unless they are cleared, the "without URL" rows
        // would find an old value and pass the check they should fail.
        for (const char *name : all)
            qunsetenv(name);
        for (const QString &setting : environment)
            qputenv(setting.section('=', 0, 0).toLatin1(), setting.section('=', 1).toLatin1());
        qputenv("LUMORA_PROVIDER", provider.toLatin1());
        QString error;
        QVERIFY(!generate::providerFromEnvironment(&error));
        QVERIFY2(error.contains(named), qPrintable(error));
        qunsetenv("LUMORA_PROVIDER");
        for (const char *name : all)
            qunsetenv(name);
    }
};

LUMORA_TEST_MAIN(TestGenerateEngines)
#include "tst_generate_engines.moc"
