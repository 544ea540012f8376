// What the backend client needs before any request: its configuration, the device identifier and the
// stored user.
#include "Backend.h"
#include "BackendConfig.h"
#include "DeviceIdentifier.h"
#include "StoredUser.h"
#include "TestMain.h"

#include "platform/Preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// Upper-case hex digits in groups of 8-4-4-4-12, anchored at both ends. Lower-case letters fail
// the match, and so do the braces that QUuid::toString() adds by default.
const QRegularExpression kCanonicalUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

// Gives the raw bundled JSON, which other tests use as a complete configuration to start from. If
// the resource cannot be opened the result is a null array, and the tests that parse it then fail.
QByteArray bundledConfig()
{
    QFile file(QStringLiteral(":/resources/backend.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// These tests work on files, preferences and environment variables and start no server. A variable
// is unset right after the one call that reads it, before any check: a failing QCOMPARE or QVERIFY
// returns at once, and a variable still set would leak into the tests that follow.
class TestBackendSetup : public QObject {
    Q_OBJECT
private slots:
    void bundledConfigurationIsComplete()
    {
        const auto loaded = BackendConfig::load(QStringLiteral(":/resources/backend.json"));
        // The result holds either a configuration or an error text. get_if() gives null for the
        // alternative that is not held, so the message can be built in both cases without
        // throwing.
        QVERIFY2(std::holds_alternative<BackendConfig>(loaded), qPrintable(std::get_if<QString>(&loaded) ? *std::get_if<QString>(&loaded) : QString()));
        const BackendConfig &config = std::get<BackendConfig>(loaded);
        QCOMPARE(config.region, QStringLiteral("europe-west1"));
        QCOMPARE(config.functionUrl("generate"), QUrl("http://127.0.0.1:8790/lumora-local/europe-west1/generate"));
        // Only the path is compared here and for the sign-up address, so this check does not
        // depend on host or port.
        QCOMPARE(config.documentUrl("config/app").path(),
                 QStringLiteral("/v1/projects/lumora-local/databases/(default)/documents/config/app"));
        QCOMPARE(config.signUpUrl().path(), QStringLiteral("/identitytoolkit.googleapis.com/v1/accounts:signUp"));
    }

    // An installed app reads the administrator's file; the environment still overrides it, and a build
    // without one (or on a machine without it) keeps the bundled configuration.
    void whichFile_data()
    {
        QTest::addColumn<bool>("systemFileExists");
        QTest::addColumn<bool>("environmentSet");
        QTest::addColumn<QString>("expected"); // "system", "environment" or "bundled"
        QTest::newRow("administrator's file") << true << false << "system";
        QTest::newRow("environment over administrator's file") << true << true << "environment";
        QTest::newRow("no administrator's file") << false << false << "bundled";
    }
    void whichFile()
    {
        QFETCH(bool, systemFileExists);
        QFETCH(bool, environmentSet);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The administrator's path is handed to defaultPath() as an argument, so a temporary
        // directory can take the place of the real system location.
        const QString system = dir.filePath("etc/lumora/backend.json");
        if (systemFileExists) {
            QVERIFY(QDir().mkpath(dir.filePath("etc/lumora")));
            QFile file(system);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bundledConfig());
        }
        // This file is never created. The path named by the variable must be chosen all the same,
        // because this test is about which path wins and not about reading it.
        const QString environment = dir.filePath("mine.json");
        if (environmentSet)
            qputenv("LUMORA_BACKEND_CONFIG", environment.toUtf8());
        const QString used = BackendConfig::defaultPath(system);
        qunsetenv("LUMORA_BACKEND_CONFIG");
        // The rows can only hold a word for the expected file, as the temporary paths are not
        // known until the test runs. This map turns the word into the path.
        const QMap<QString, QString> paths{{"system", system}, {"environment", environment},
                                           {"bundled", QStringLiteral(":/resources/backend.json")}};
        QCOMPARE(used, paths.value(expected));
    }

    void badConfiguration_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QString>("mentions");
        // Both altered objects start from the complete bundled configuration, so the one change
        // made to each is the only thing wrong with it.
        QJsonObject withoutKey = QJsonDocument::fromJson(bundledConfig()).object();
        withoutKey.remove("tokenUrl");
        QJsonObject wrongType = QJsonDocument::fromJson(bundledConfig()).object();
        wrongType.insert("region", 3);
        // A default-constructed QByteArray is null, which the test takes as a sign to write no
        // file at all.
        QTest::newRow("no file") << QByteArray() << "cannot read";
        QTest::newRow("not JSON") << QByteArray("{\"projectId\": ") << "not valid JSON";
        QTest::newRow("array") << QByteArray("[]") << "JSON object";
        QTest::newRow("missing key") << QJsonDocument(withoutKey).toJson() << "missing key \"tokenUrl\"";
        QTest::newRow("key not text") << QJsonDocument(wrongType).toJson() << "\"region\"";
    }
    void badConfiguration()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, mentions);
        QTemporaryDir dir;
        const QString path = dir.filePath("backend.json");
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        qputenv("LUMORA_BACKEND_CONFIG", path.toUtf8());
        // Called without an argument, load() has to find the file through the variable set just
        // above.
        const auto loaded = BackendConfig::load();
        qunsetenv("LUMORA_BACKEND_CONFIG");
        const QString *error = std::get_if<QString>(&loaded);
        QVERIFY(error);
        // The message must name the file as well as the problem, so that whoever reads it knows
        // which configuration to mend.
        QVERIFY2(error->contains(path), qPrintable(*error));
        QVERIFY2(error->contains(mentions), qPrintable(*error));
    }

    void debugTokenFromEnvironment()
    {
        // Set before the JSON is parsed, since the token is settled inside fromJson(). The value
        // is then held in the configuration and outlives the variable.
        qputenv("LUMORA_ATTEST_DEBUG_TOKEN", "from-env");
        const auto loaded = BackendConfig::fromJson(bundledConfig(), "bundled");
        qunsetenv("LUMORA_ATTEST_DEBUG_TOKEN");
        QCOMPARE(std::get<BackendConfig>(loaded).attestDebugToken, QStringLiteral("from-env"));
    }

    void deviceIdentifierFromMachine()
    {
        const auto first = vendorIdentifier(QByteArray("0123456789abcdef0123456789abcdef\n"));
        QVERIFY(first);
        // The same machine id must give the same identifier with or without the line end that text
        // read from a file usually carries.
        QCOMPARE(vendorIdentifier(QByteArray("0123456789abcdef0123456789abcdef")), first);
        QVERIFY(vendorIdentifier(QByteArray("fedcba9876543210fedcba9876543210")) != first);
        // The raw machine id is not what leaves the device.
        QVERIFY(!first->toString().remove('-').contains("0123456789abcdef"));
        // Blank text counts as no machine id, so the result is empty and not an identifier shared
        // by every such machine.
        QVERIFY(!vendorIdentifier(QByteArray("  \n")));
    }

    void deviceIdentifierIsStoredOnce()
    {
        QTemporaryDir dir;
        platform::Preferences preferences(dir.filePath("prefs.ini"));
        const QString fromVendor = resolveDeviceIdentifier(preferences, QUuid::fromString(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}")));
        // The identifier is written in one form, upper case and without braces, whatever form the
        // UUID was parsed from.
        QCOMPARE(fromVendor, QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
        QCOMPARE(preferences.value(kDeviceIdKey).toString(), fromVendor);
        // A later vendor identifier (or none) never replaces the stored one.
        QCOMPARE(resolveDeviceIdentifier(preferences, QUuid::createUuid()), fromVendor);
        QCOMPARE(resolveDeviceIdentifier(preferences, std::nullopt), fromVendor);
    }

    // Two separate preferences files stand for two installations. With no vendor identifier to
    // derive from, they must not end up with the same value.
    void deviceIdentifierWithoutVendorIdIsRandom()
    {
        QTemporaryDir dir;
        platform::Preferences first(dir.filePath("a.ini"));
        platform::Preferences second(dir.filePath("b.ini"));
        const QString a = resolveDeviceIdentifier(first, std::nullopt);
        const QString b = resolveDeviceIdentifier(second, std::nullopt);
        QVERIFY2(kCanonicalUuid.match(a).hasMatch(), qPrintable(a));
        QVERIFY(a != b);
    }

    void deviceIdentifierKeptAcrossRuns()
    {
        QTemporaryDir dir;
        const BackendConfig config = std::get<BackendConfig>(BackendConfig::fromJson(bundledConfig(), "bundled"));
        QString firstRun;
        {
            // The block ends the first run. Both objects are gone before the same file is opened
            // again, so nothing they held in memory can carry the identifier over.
            platform::Preferences preferences(dir.filePath("prefs.ini"));
            Backend backend(config, preferences);
            firstRun = backend.deviceIdentifier();
            QCOMPARE(backend.deviceIdentifier(), firstRun);
        }
        platform::Preferences preferences(dir.filePath("prefs.ini"));
        Backend backend(config, preferences);
        QCOMPARE(backend.deviceIdentifier(), firstRun);
        QVERIFY(kCanonicalUuid.match(firstRun).hasMatch());
    }

    void storedUserIsPrivate()
    {
        QTemporaryDir dir;
        // The user is kept in a file of its own next to the preferences, so its permissions can be
        // tight without touching the preferences file.
        StoredUserFile file(StoredUserFile::pathBeside(dir.filePath("prefs.ini")));
        // A missing file reads as no stored user, both before the first save and again after
        // clear().
        QVERIFY(!file.load());
        QVERIFY(file.save({"uid-1", "secret-refresh"}));
        const QFile::Permissions permissions = QFile::permissions(file.path());
        QVERIFY(permissions.testFlag(QFileDevice::ReadOwner));
        // Single flags are tested instead of the whole value, because QFile::permissions() may
        // also report flags for the current user beside those of the owner.
        QVERIFY(!(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));
        QCOMPARE(file.load()->uid, QStringLiteral("uid-1"));
        QCOMPARE(file.load()->refreshToken, QStringLiteral("secret-refresh"));
        file.clear();
        QVERIFY(!file.load());
    }
};

LUMORA_TEST_MAIN(TestBackendSetup)
#include "tst_backend_setup.moc"
