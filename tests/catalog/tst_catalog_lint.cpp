// lumora-cli catalog lint, run as the built binary on the shipped catalog and on broken files.
#include "TestMain.h"
#include "TestPaths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Holds the outcome of one tool run. The test functions below read the exit code first, since the
// two outputs mean something only if the process ended by itself.
struct Run {
    // Stays at -1 when the process could not be started, ran too long or crashed. The tests expect
    // 0, 1 or 2, so -1 fails each of them.
    int exitCode = -1;
    QList<QByteArray> lines;
    QByteArray stdErr;
};

// A private runtime directory keeps Qt from warning on stderr, which the tool keeps to its own message.
QString runtimeDir()
{
    // Static, so every run in this process shares one directory, which is deleted when the test
    // program exits.
    static QTemporaryDir dir;
    // Qt expects XDG_RUNTIME_DIR to be accessible to its owner alone and warns about wider
    // permissions.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir.path();
}

// Runs the tool to its end and collects both outputs. The caller passes the catalog path and
// options; the two subcommand words are added here.
Run lint(const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the system environment, so the child still finds its libraries and the
    // test process itself is unchanged.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LUMORA_CLI_BIN), QStringList{"catalog", "lint"} + args);
    Run run;
    // False after 60 seconds and also when the binary did not start. The run returned then has
    // exit code -1 and no output.
    if (!process.waitForFinished(60000)) {
        process.kill();
        return run;
    }
    // After a crash exitCode() carries no meaning, so the exit status decides first.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Splitting leaves an empty last piece after a closing line break, and a single empty piece
    // for no output at all. Dropping that piece makes "a\nb\n" two lines and silence zero lines.
    run.lines = process.readAllStandardOutput().split('\n');
    if (!run.lines.isEmpty() && run.lines.last().isEmpty())
        run.lines.removeLast();
    run.stdErr = process.readAllStandardError();
    return run;
}

QJsonObject parse(const QByteArray &line)
{
    // Text that is not a JSON object gives an empty object here, so a later look at "ok" reads
    // false and the test fails there.
    return QJsonDocument::fromJson(line).object();
}

}

class TestCatalogLint : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Stores a catalog in the temporary directory and returns its path. A second call with the
    // same name replaces the content, which lets data rows reuse one file name.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // A short write counts as failure too, because a cut-off catalog would test something
        // else. The file is closed, and so flushed, on return, before the tool opens it.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void shippedCatalog()
    {
        const QString file = testpaths::sourceDir() + QStringLiteral("/resources/catalog.json");
        // Fixing time, language and region keeps the result independent of the clock and the
        // desktop's settings.
        const Run run = lint({file, "--now", "0", "--lang", "de", "--region", "US"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.stdErr.isEmpty());
        QVERIFY(run.lines.size() >= 13);
        // The last line is the summary, so the loop stops before it: with 17 lines it checks
        // indexes 0 to 15.
        for (qsizetype i = 0; i + 1 < run.lines.size(); ++i) {
            const QJsonObject line = parse(run.lines[i]);
            QCOMPARE(line.value("index").toInt(), int(i));
            QVERIFY2(line.value("ok").toBool(), run.lines[i].constData());
        }
        // The expected count comes from the output itself, 17 lines giving 16 templates. Comparing
        // bytes also fixes the key order.
        QCOMPARE(run.lines.last(), QByteArray("{\"templates\":") + QByteArray::number(run.lines.size() - 1)
                                       + ",\"failed\":0,\"catalogUsable\":true}");

        // One full line, to keep the output stable for operators' scripts.
        const QByteArray enhance =
            "{\"index\":15,\"ok\":true,\"template\":{\"id\":\"enhance\",\"title\":\"Enhance\",\"subtitle\":\"Sharper, cleaner, twice the size\","
            "\"category\":\"Photo Tools\",\"prompt\":\"Upscale the photo and restore fine detail.\",\"kind\":\"upscale\",\"inputs\":[\"Photo\"],"
            "\"icon\":\"wand.and.stars\",\"colors\":[\"#11998E\",\"#38EF7D\"],\"isTrending\":false,\"isNew\":false,"
            "\"i18n\":{\"de\":{\"title\":\"Verbessern\",\"subtitle\":\"Schärfer, sauberer, doppelt so groß\",\"inputs\":[\"Foto\"]}},\"countries\":[]},"
            "\"localized\":{\"title\":\"Verbessern\",\"subtitle\":\"Schärfer, sauberer, doppelt so groß\",\"inputs\":[\"Foto\"]},"
            "\"availableInRegion\":true}";
        // The list search compares whole lines, so the index, the key order and the unescaped
        // UTF-8 letters must all match.
        QVERIFY(run.lines.contains(enhance));
    }

    void languageRegionAndTime_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("trending");
        // 1000.5 lies before the end at 1001, so the flag is still on; the fractional time has to
        // be accepted.
        QTest::newRow("German, Germany, inside the window")
            << QStringList{"--lang", "de", "--region", "DE", "--now", "1000.5"} << "Festtagstracht" << "Platz" << true << true;
        // Uses the joined --name=value spelling. Time 2000 is past 1001, US is not in the list,
        // and without an "en" entry the base texts are used.
        QTest::newRow("English, US, after the window")
            << QStringList{"--lang=en", "--region=US", "--now=2000"} << "Festival Costume" << "Place" << false << false;
        QTest::newRow("unknown region") << QStringList{"--lang", "fr", "--region", "", "--now", "0"} << "Festival Costume"
                                        << "Place" << false << true;
    }

    void languageRegionAndTime()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, title);
        QFETCH(QString, placeholder);
        QFETCH(bool, available);
        QFETCH(bool, trending);
        // The number 7 must come out as the text "7", and the snake_case keys must be read like
        // their camelCase forms, which the output uses.
        const QString file = write("one.json", "[{\"id\":7,\"title\":\"Festival Costume\",\"countries\":[\"DE\",\"AT\"], \"text_placeholder\":\"Place\",\"is_trending\":true,\"trending_until\":1001, \"i18n\":{\"de\":{\"title\":\"Festtagstracht\",\"text_placeholder\":\"Platz\"}}}]");
        const Run run = lint(QStringList{file} + options);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines.size(), 2);
        const QJsonObject line = parse(run.lines[0]);
        QCOMPARE(line.value("template").toObject().value("id").toString(), QStringLiteral("7"));
        QCOMPARE(line.value("template").toObject().value("isTrending").toBool(), trending);
        QCOMPARE(line.value("localized").toObject().value("title").toString(), title);
        QCOMPARE(line.value("localized").toObject().value("textPlaceholder").toString(), placeholder);
        QCOMPARE(line.value("availableInRegion").toBool(), available);
    }

    void failingElements()
    {
        // Two usable elements surround three bad ones, so the run shows that linting goes on after
        // a failure and that indexes count bad elements too.
        const QString file = write("broken.json", "[{\"id\":\"ok\",\"title\":\"Fine\"}, {\"id\":\"bad\",\"title\":\"Bad\",\"isTrending\":\"yes\"}, 42, {\"id\":1.5,\"title\":\"Fraction\"}, {\"id\":9007199254740993,\"title\":\"Big\"}]");
        const Run run = lint({file, "--now", "0", "--lang", "en", "--region", "US"});
        // Exit code 1 means the file was read but some element failed; 2 is kept for files and
        // options that cannot be used.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.lines.size(), 6);
        QCOMPARE(run.lines[1], QByteArray("{\"index\":1,\"ok\":false,\"error\":\"isTrending: expected a boolean, found text\"}"));
        QCOMPARE(run.lines[2], QByteArray("{\"index\":2,\"ok\":false,\"error\":\"expected a template object, found a number\"}"));
        QCOMPARE(run.lines[3], QByteArray("{\"index\":3,\"ok\":false,\"error\":\"id: number is not an integer\"}"));
        // This is 2^53 + 1, which a double cannot hold; reading it through one would end in 2
        // instead of 3.
        QCOMPARE(parse(run.lines[4]).value("template").toObject().value("id").toString(), QStringLiteral("9007199254740993"));
        // Indexes 1, 2 and 3 failed. Any failure makes the catalog unusable here, although two
        // elements decoded.
        QCOMPARE(run.lines[5], QByteArray("{\"templates\":5,\"failed\":3,\"catalogUsable\":false}"));
    }

    void unusableFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("extraArgs");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("malformed JSON") << QByteArray("[{\"id\":\"a\",") << QStringList() << QByteArray("is not valid JSON");
        QTest::newRow("object") << QByteArray("{\"id\":\"a\",\"title\":\"T\"}") << QStringList() << QByteArray("must hold a JSON array");
        // The brackets balance, so only the depth is wrong. The tool must report it like other
        // malformed input and not run out of stack.
        QTest::newRow("deep nesting") << QByteArray(100000, '[') + QByteArray(100000, ']') << QStringList()
                                      << QByteArray("is not valid JSON");
        // A null byte array, unlike an empty one, tells the test to write no file at all.
        QTest::newRow("missing file") << QByteArray() << QStringList() << QByteArray("cannot read");
        // From here on the file itself is fine, so the option alone must cause the failure.
        QTest::newRow("bad --now") << QByteArray("[]") << QStringList{"--now", "soon"} << QByteArray("--now expects");
        QTest::newRow("unknown option") << QByteArray("[]") << QStringList{"--verbose"} << QByteArray("unknown option");
        QTest::newRow("option without value") << QByteArray("[]") << QStringList{"--lang"} << QByteArray("needs a value");
    }

    void unusableFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, extraArgs);
        QFETCH(QByteArray, message);
        const QString file = content.isNull() ? m_dir.filePath("absent.json") : write("unusable.json", content);
        const Run run = lint(QStringList{file} + extraArgs);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.lines.isEmpty());
        QVERIFY2(run.stdErr.contains(message), run.stdErr.constData());
        // File errors print one line on stderr, option errors two. A new row with another file
        // error has to be added to this condition.
        QCOMPARE(run.stdErr.count('\n'), message == "is not valid JSON" || message == "must hold a JSON array"
                                             || message == "cannot read" ? 1 : 2);
    }

    void emptyArrayIsUsable()
    {
        // Run without options, so the tool's own defaults for time, language and region have to
        // work as well.
        const Run run = lint({write("empty.json", "[]")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.lines, QList<QByteArray>{"{\"templates\":0,\"failed\":0,\"catalogUsable\":true}"});
    }
};

// The .moc include after this line supplies the meta-object code that a Q_OBJECT class declared in
// a .cpp file needs to link.
LUMORA_TEST_MAIN(TestCatalogLint)
#include "tst_catalog_lint.moc"
