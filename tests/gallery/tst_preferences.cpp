// Preferences: values survive a new instance on the same file, and the process-wide
// instance can be pointed elsewhere and back.
#include "TestMain.h"

#include "platform/DocumentsDirectory.h"
#include "platform/Preferences.h"

#include <QTemporaryDir>
#include <QTest>

// Checks stored settings through real files in temporary directories. One test writes through one
// Preferences object and reads through a second on the same path; the other redirects the
// process-wide instance and the documents path together, then undoes both, since that state
// outlives the test.
class PreferencesTest : public QObject
{
    Q_OBJECT

private slots:
    void valuesSurviveANewInstance()
    {
        QTemporaryDir dir;
        // The "sub" folder does not exist yet, so the file check below also requires that writing
        // creates missing parent folders.
        const QString file = dir.filePath("sub/prefs.ini");
        // Quotes, backslashes, commas, = and ; can all carry meaning in an INI file; \\n here is a
        // backslash and an n, not a real line break.
        const QString json = QStringLiteral("[{\"id\":1700000000000,\"prompt\":\"a \\\"quoted\\\", = ; line\\nbreak\"}]");
        {
            platform::Preferences prefs(file);
            prefs.setValue("flutter.gallery:list", json);
            prefs.setValue("importedFlutterGallery", true);
            prefs.setValue("device_id", "ABC");
            prefs.setValue("gone", "x");
            prefs.remove("gone");
            // Written at once: a process killed now still has them.
            QVERIFY(QFile::exists(file));
        }
        platform::Preferences prefs(file);
        QCOMPARE(prefs.value("flutter.gallery:list").toString(), json);
        QVERIFY(prefs.boolValue("importedFlutterGallery"));
        QCOMPARE(prefs.value("device_id").toString(), QStringLiteral("ABC"));
        QVERIFY(!prefs.contains("gone"));
        QVERIFY(!prefs.boolValue("missing"));
        // The fallback applies only to an absent key: "missing" gives false by default and true
        // here.
        QVERIFY(prefs.boolValue("missing", true));
    }

    void dataDirectoryHoldsDocumentsAndPreferences()
    {
        QTemporaryDir dir;
        // Taken before the redirect, as the reference for the comparison after the reset.
        const QString standardFile = platform::Preferences::standard().fileName();
        platform::useDataDirectory(dir.path());
        QCOMPARE(platform::DocumentsDirectory::path(), dir.path());
        QCOMPARE(platform::Preferences::standard().fileName(), dir.filePath("preferences.ini"));
        platform::Preferences::standard().setValue("didOnboard", true);
        QVERIFY(QFile::exists(dir.filePath("preferences.ini")));

        // An empty value clears an override; useDataDirectory changed both paths, so both are
        // reset.
        platform::DocumentsDirectory::setOverride({});
        platform::Preferences::setStandardFile({});
        QVERIFY(platform::DocumentsDirectory::path() != dir.path());
        QCOMPARE(platform::Preferences::standard().fileName(), standardFile);
        QVERIFY(!platform::Preferences::standard().contains("didOnboard"));
    }
};

LUMORA_TEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
