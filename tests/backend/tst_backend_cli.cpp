// lumora-cli catalog show and generate, run as a user would against a real lumora-server.
#include "LiveBackend.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QJsonArray>
#include <QProcess>

namespace {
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

    Run cli(const QStringList &args, const QString &config = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LUMORA_BACKEND_CONFIG", config.isEmpty() ? m_config : config);
        process.setProcessEnvironment(env);
        process.start(qEnvironmentVariable("LUMORA_CLI_BIN"), args);
        process.waitForFinished(120000);
        return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
    }

    QString writeConfig(const QString &name, const QJsonObject &json)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(json).toJson());
        return path;
    }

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
        const Run run = cli({"catalog", "show", "--data-dir", m_dir.filePath("show"), "--interests", "Fun|Portraits",
                             "--build", "1"});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonObject shown = QJsonDocument::fromJson(run.out).object();
        QCOMPARE(shown.keys(), (QStringList{"categories", "events", "faceSwapEnabled", "isMaintenance", "needsUpdate",
                                            "photoTools", "sections", "templates", "trending"}));
        const QJsonArray sections = shown.value("sections").toArray();
        QVERIFY(sections.size() >= 2);
        // The chosen interests lead, in the catalog's own order.
        QCOMPARE(sections.at(0).toObject().value("category").toString(), QStringLiteral("Portraits"));
        QCOMPARE(sections.at(1).toObject().value("category").toString(), QStringLiteral("Fun"));
        QVERIFY(!shown.value("templates").toArray().isEmpty());
        QVERIFY(shown.value("templates").toArray().first().isString());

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
        QCOMPARE(picture.width() * 9, picture.height() * 16);
        // The preferences and the gallery index live in the data folder.
        QVERIFY(QFile::exists(data + "/preferences.ini"));
        QVERIFY(QFile::exists(data + "/gallery/index.json"));
    }

    void generateFailureIsTheUserFacingText()
    {
        const Run run = cli({"generate", "--face-swap", testpaths::fixture("coffee.png"), testpaths::fixture("chelsea.png"),
                             "--data-dir", m_dir.filePath("failure")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(BackendError::safetyBlockedText().toUtf8()), run.err.constData());
    }

    void brokenConfigurationNamesFileAndKey()
    {
        QJsonObject json = configJson();
        json.remove("functionsUrl");
        const QString path = writeConfig("broken.json", json);
        const Run run = cli({"generate", "--text-to-image", "x", "--data-dir", m_dir.filePath("broken")}, path);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(path.toUtf8()) && run.err.contains("functionsUrl"), run.err.constData());
    }
};

LUMORA_TEST_MAIN(TestBackendCli)
#include "tst_backend_cli.moc"
