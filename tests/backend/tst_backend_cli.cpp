// lumora-cli catalog show and generate, run as a user would against a real lumora-server.
#include "LiveBackend.h"
#include "TestMain.h"
#include "TestPaths.h"

#include "GalleryStore.h"
#include "SyncWait.h"
#include "platform/DocumentsDirectory.h"
#include "platform/Preferences.h"

#include <QImage>
#include <QJsonArray>
#include <QProcess>

namespace {
// Runs lumora-cli as a child process against one server shared by all tests, and checks its exit
// code, its two output streams and the files it leaves behind. initTestCase starts and seeds the
// server, then writes the configuration file that later runs find through an environment variable.
// Tests keep their data folders apart, so preferences, journal and gallery of one do not leak into
// another. The killed-run test also works on such a folder from its own process, to recreate the
// state an interrupted pull leaves.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
}

class TestBackendCli : public QObject {
    Q_OBJECT
    ServerProcess m_server;
    QTemporaryDir m_dir;
    QString m_config;

    // Blocks until the command ends, for at most two minutes. Without a config argument the child
    // gets the file written by initTestCase.
    Run cli(const QStringList &args, const QString &config = {})
    {
        QProcess process;
        // Setting a process environment replaces the inherited one, so it starts as a copy and the
        // child keeps everything else it needs to run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LUMORA_BACKEND_CONFIG", config.isEmpty() ? m_config : config);
        process.setProcessEnvironment(env);
        process.start(qEnvironmentVariable("LUMORA_CLI_BIN"), args);
        process.waitForFinished(120000);
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    // The file is closed, and so flushed, when this returns, before a child process is given the
    // path.
    QString writeConfig(const QString &name, const QJsonObject &json)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(json).toJson());
        return path;
    }

    // The request id of the journal's run that the backend has accepted; empty when there is none.
    static QString acceptedRun(const QString &dataDir)
    {
        QFile file(dataDir + "/generation-journal.json");
        // This is polled while the child runs, so a journal that does not exist yet just means no
        // accepted run.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Unparsable content gives an empty array, so reading a half-written journal ends in
        // "none" and the caller tries again. The first accepted entry wins.
        for (const QJsonValue &entry : QJsonDocument::fromJson(file.readAll()).array())
            if (entry.toObject().value("accepted").toBool())
                return entry.toObject().value("requestId").toString();
        return {};
    }

    // Pulls, then lists the gallery once something is in it (empty until then).
    QByteArray pullAndList(const QString &dataDir)
    {
        const Run pull = cli({"gallery", "pull", "--data-dir", dataDir});
        // A failed pull looks the same as an empty gallery, so the polling caller simply retries.
        if (pull.exitCode != 0)
            return {};
        return cli({"gallery", "list", "--data-dir", dataDir}).out;
    }

    // The child cannot see the in-memory configuration, so it is spelled out with the keys the
    // file format uses. Returning an object lets a test remove a key before writing it.
    QJsonObject configJson() const
    {
        const BackendConfig c = live::configFor(m_server.baseUrl());
        return {{"projectId", c.projectId}, {"apiKey", c.apiKey}, {"appId", c.appId}, {"region", c.region},
                {"documentsUrl", c.documentsUrl}, {"authUrl", c.authUrl}, {"tokenUrl", c.tokenUrl},
                {"functionsUrl", c.functionsUrl}, {"attestUrl", c.attestUrl}, {"analyticsUrl", c.analyticsUrl},
                {"analyticsApiSecret", c.analyticsApiSecret}, {"attestDebugToken", c.attestDebugToken}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        QVERIFY(m_server.seed(testpaths::sourceDir() + "/resources/demo-bundle.json"));
        m_config = writeConfig("backend.json", configJson());
    }

    void catalogShow()
    {
        // The interests are named in the opposite order to the catalog's, so the section checks
        // can tell catalog order from argument order.
        const Run run = cli({"catalog", "show", "--data-dir", m_dir.filePath("show"), "--interests", "Fun|Portraits",
                             "--build", "1"});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject shown = QJsonDocument::fromJson(run.out).object();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical and says
        // nothing about the order in the output.
        QCOMPARE(shown.keys(), (QStringList{"categories", "events", "faceSwapEnabled", "isMaintenance", "needsUpdate",
                                            "photoTools", "sections", "templates", "trending"}));
        const QJsonArray sections = shown.value("sections").toArray();
        QVERIFY(sections.size() >= 2);
        // The chosen interests lead, in the catalog's own order.
        QCOMPARE(sections.at(0).toObject().value("category").toString(), QStringLiteral("Portraits"));
        QCOMPARE(sections.at(1).toObject().value("category").toString(), QStringLiteral("Fun"));
        QVERIFY(!shown.value("templates").toArray().isEmpty());
        QVERIFY(shown.value("templates").toArray().first().isString());

        // By default templates are listed as plain strings; with --full they are whole objects,
        // which the title checks rely on.
        const Run full = cli({"catalog", "show", "--data-dir", m_dir.filePath("show"), "--full"});
        QVERIFY2(full.exitCode == 0, full.err.constData());
        const QJsonObject whole = QJsonDocument::fromJson(full.out).object();
        QVERIFY(whole.value("templates").toArray().first().toObject().contains("title"));
        QVERIFY(whole.value("events").toArray().first().toObject().contains("title"));
    }

    void generateFilesTheResult()
    {
        const QString data = m_dir.filePath("generate");
        const QString out = m_dir.filePath("result.png");
        const Run run = cli({"generate", "--text-to-image", "a lighthouse", "--ratio", "16:9", "--data-dir", data, "--out", out});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
        const QJsonObject creation = printed.value("creation").toObject();
        QCOMPARE(creation.value("title").toString(), QStringLiteral("a lighthouse"));
        QVERIFY(printed.value("file").toString().startsWith(data + "/gallery/"));
        QImage picture(out);
        // Cross-multiplied to compare the ratio in whole numbers: 1600 by 900 would give 14400 on
        // both sides, with no rounding.
        QCOMPARE(picture.width() * 9, picture.height() * 16);
        // The preferences and the gallery index live in the data folder.
        QVERIFY(QFile::exists(data + "/preferences.ini"));
        QVERIFY(QFile::exists(data + "/gallery/index.json"));
    }

    // SIGKILL of a generate whose request the backend has: the next pull files it exactly once, also
    // when the pull before it was killed after filing and before acknowledging.
    void killedGenerateIsFiledOnceByPull_data()
    {
        QTest::addColumn<bool>("filedBeforeAcknowledging");
        QTest::newRow("killed mid-run") << false;
        QTest::newRow("then killed between filing and acknowledging") << true;
    }
    void killedGenerateIsFiledOnceByPull()
    {
        QFETCH(bool, filedBeforeAcknowledging);
        // A folder for each row, so the journal and gallery left by the first cannot satisfy the
        // checks of the second.
        const QString data = m_dir.filePath(filedBeforeAcknowledging ? "killed-twice" : "killed");
        const QString photo = m_dir.filePath("big.jpg");
        QVERIFY(QImage(testpaths::fixture("coffee.png")).scaled(2000, 1333).save(photo));

        // Started directly because cli() returns only after the command has ended, and this one
        // has to be killed while it runs.
        QProcess generate;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LUMORA_BACKEND_CONFIG", m_config);
        generate.setProcessEnvironment(env);
        generate.start(qEnvironmentVariable("LUMORA_CLI_BIN"), {"generate", "--enhance", photo, "--data-dir", data});
        QVERIFY(generate.waitForStarted());
        // Killed once the backend has the request (the journal says so), long before the picture is done.
        QString requestId;
        // The macro evaluates the expression again on each try, so the assignment inside it leaves
        // the accepted id in requestId for the checks below.
        QTRY_VERIFY_WITH_TIMEOUT((requestId = acceptedRun(data)).size() > 0, 60000);
        generate.kill();
        // Waits until the process is really gone, so that nothing can still write to the folder
        // when it is inspected.
        generate.waitForFinished();
        // Proves that the kill came before filing; otherwise the pull would have nothing to
        // recover.
        QVERIFY(!QFile::exists(data + "/gallery/index.json"));

        if (filedBeforeAcknowledging) {
            // What a pull killed right after filing leaves behind: the creation, and the result still
            // waiting on the backend.
            platform::useDataDirectory(data);
            // Built after the data folder is switched, so that it uses the preferences the killed
            // command wrote there.
            Backend backend(live::configFor(m_server.baseUrl()), platform::Preferences::standard());
            std::optional<QList<Backend::PendingResult>> pending;
            // A failed read and an empty list both lead to another try; only exactly one waiting
            // result ends the loop.
            QTRY_VERIFY_WITH_TIMEOUT((pending = syncWait(backend.pendingResults())) && pending->size() == 1, 60000);
            GalleryStore gallery;
            // Filed under the run's own request id, because the checks below expect a single
            // creation with that id in both rows.
            gallery.add(GalleryStore::pictureData(pending->first().image), QStringLiteral("Enhanced"), requestId);
            platform::useDataDirectory(QString());
        }

        QByteArray pulled;
        QTRY_VERIFY_WITH_TIMEOUT(!(pulled = pullAndList(data)).isEmpty(), 60000);
        // The gallery list prints one JSON object per line, so lines count creations. Trimming
        // first matters: the final newline would otherwise add an empty element to the split.
        const QList<QByteArray> lines = pulled.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        const QJsonObject creation = QJsonDocument::fromJson(lines.first()).object();
        QCOMPARE(creation.value("requestId").toString(), requestId);
        QCOMPARE(creation.value("title").toString(), QStringLiteral("Enhanced"));

        // Acknowledged: nothing more to pull, still one creation.
        const Run again = cli({"gallery", "pull", "--data-dir", data});
        QVERIFY2(again.exitCode == 0, again.err.constData());
        // A pull prints nothing when it files nothing, so empty output shows that the result was
        // not delivered a second time.
        QVERIFY(again.out.isEmpty());
        QCOMPARE(cli({"gallery", "list", "--data-dir", data}).out.trimmed().split('\n').size(), 1);
        // The journal must hold no accepted run any more, or a later pull would still have work to
        // do.
        QCOMPARE(acceptedRun(data), QString());
    }

    void generateFailureIsTheUserFacingText()
    {
        const Run run = cli({"generate", "--face-swap", testpaths::fixture("coffee.png"), testpaths::fixture("chelsea.png"),
                             "--data-dir", m_dir.filePath("failure")});
        // The refusal must reach a script in three ways: exit code 1, nothing on standard output,
        // and the user-facing text among whatever standard error holds.
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(BackendError::safetyBlockedText().toUtf8()), run.err.constData());
    }

    void brokenConfigurationNamesFileAndKey()
    {
        QJsonObject json = configJson();
        // With a single key removed, the message has to name that key as well as the path, which
        // also shows that the file passed here was used instead of the default one.
        json.remove("functionsUrl");
        const QString path = writeConfig("broken.json", json);
        const Run run = cli({"generate", "--text-to-image", "x", "--data-dir", m_dir.filePath("broken")}, path);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(path.toUtf8()) && run.err.contains("functionsUrl"), run.err.constData());
    }
};

LUMORA_TEST_MAIN(TestBackendCli)
#include "tst_backend_cli.moc"
