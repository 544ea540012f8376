// lumora-cli gallery against a real data directory.
#include "GalleryTestSupport.h"
#include "TestMain.h"

#include "gallery/GalleryIndex.h"
#include "gallery/GalleryStore.h"
#include "platform/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace gallerytest;

namespace {
// What one finished run of the command-line program left behind, as far as these tests look at it:
// the exit code and standard output.
struct Run
{
    int code = -1;
    // Standard output in printed order with blank lines removed, so a test can address a printed
    // record by its position.
    QList<QByteArray> lines;
};

// Runs the built program to its end, for at most 30 seconds. Only standard output is collected, so
// error text never shows up in `lines`.
Run cli(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(LUMORA_CLI), args);
    process.waitForFinished(30000);
    Run run{process.exitCode(), process.readAllStandardOutput().split('\n')};
    // Splitting "a\nb\n" at the newlines gives "a", "b" and an empty tail. Without this the tail
    // would spoil the counts and the isEmpty() check in badArguments.
    run.lines.removeAll(QByteArray());
    return run;
}
}

class GalleryCliTest : public QObject
{
    Q_OBJECT

private slots:
    void listFavoriteDelete()
    {
        QTemporaryDir dir;
        const QString gallery = dir.filePath("gallery");
        Creation older, newer;
        {
            // Store and preferences live in this inner block so that both are closed before
            // another process works on the same folder.
            platform::Preferences prefs(dir.filePath("preferences.ini"));
            GalleryStore store(gallery, prefs, {});
            older = store.add(encoded(noiseImage(8, 8, 1), "PNG"), QStringLiteral("older"));
            newer = store.add("not a picture", QStringLiteral("newer \"quoted\""));
        }
        const QStringList dataDir{QStringLiteral("--data-dir"), dir.path()};

        Run list = cli(QStringList{"gallery", "list"} + dataDir);
        QCOMPARE(list.code, 0);
        // The creation added last comes first. Each line has to equal the index encoding byte for
        // byte, including the escaped quotes in the newer title.
        QCOMPARE(list.lines, (QList<QByteArray>{gallery::encodeCreation(newer), gallery::encodeCreation(older)}));

        // idText() is upper case, so the lower-case argument shows that ids are matched by value
        // and not by spelling.
        Run favorite = cli(QStringList{"gallery", "favorite", older.idText().toLower()} + dataDir);
        QCOMPARE(favorite.code, 0);
        QCOMPARE(favorite.lines.size(), 1);
        QVERIFY(QJsonDocument::fromJson(favorite.lines.first()).object().value("isFavorite").toBool());

        Run removed = cli(QStringList{"gallery", "delete", newer.idText()} + dataDir);
        QCOMPARE(removed.code, 0);
        // The deleted record is printed as it was, which tells the caller what went.
        QCOMPARE(removed.lines, QList<QByteArray>{gallery::encodeCreation(newer)});
        QVERIFY(!QFile::exists(gallery + '/' + newer.idText() + ".png"));

        // Read back from disk, because the commands ran in processes of their own. The favourite
        // set by one command must survive the index rewrite done by the next.
        const auto onDisk = gallery::decodeIndex(readFile(gallery + "/index.json"));
        QVERIFY(onDisk);
        QCOMPARE(onDisk->size(), 1);
        QCOMPARE(onDisk->first().id, older.id);
        QVERIFY(onDisk->first().isFavorite);
    }

    // `list` prints what made each creation, for those whose picture carries it.
    void listPrintsTheRecipe()
    {
        QTemporaryDir dir;
        Creation plain, made;
        gallery::Recipe recipe;
        recipe.title = QStringLiteral("Anime");
        recipe.software = QStringLiteral("Lumora 1.0");
        recipe.created = QDateTime(QDate(2026, 12, 15), QTime(9, 30), Qt::UTC);
        recipe.mode = QStringLiteral("template");
        recipe.templateId = QStringLiteral("anime");
        recipe.option = QStringLiteral("Soft");
        recipe.text = QStringLiteral("a \"quoted\" <b>text</b>");
        {
            platform::Preferences prefs(dir.filePath("preferences.ini"));
            GalleryStore store(dir.filePath("gallery"), prefs, {});
            plain = store.add(encoded(noiseImage(8, 8, 2), "PNG"), QStringLiteral("plain"));
            made = store.add(encoded(noiseImage(8, 8, 3), "PNG"), QStringLiteral("Anime"), recipe,
                             encoded(noiseImage(8, 8, 4), "JPEG"));
        }
        const Run list = cli(QStringList{"gallery", "list", "--data-dir", dir.path()});
        QCOMPARE(list.code, 0);
        QCOMPARE(list.lines.size(), 2);
        // Chopping the closing brace turns the encoded creation into a prefix: {"id":…} becomes
        // {"id":… and the recipe must follow as a further key.
        QVERIFY(list.lines.at(0).startsWith(gallery::encodeCreation(made).chopped(1) + ",\"recipe\":"));
        const QJsonObject printed = QJsonDocument::fromJson(list.lines.at(0)).object().value("recipe").toObject();
        QCOMPARE(printed.value("mode").toString(), recipe.mode);
        QCOMPARE(printed.value("templateId").toString(), recipe.templateId);
        QCOMPARE(printed.value("option").toString(), recipe.option);
        QCOMPARE(printed.value("text").toString(), recipe.text);
        // Never set above. A missing key and an empty string both read as an empty string here, so
        // either output passes.
        QCOMPARE(printed.value("requestId").toString(), QString());
        QCOMPARE(printed.value("creationTime").toString(), QStringLiteral("2026-12-15T09:30:00Z"));
        // Without a recipe the line is the bare index encoding, with no empty "recipe" key.
        QCOMPARE(list.lines.at(1), gallery::encodeCreation(plain));
    }

    // Exit code 1 stands for a well-formed command whose id matches nothing, 2 for a command line
    // that is itself incomplete or unknown.
    void badArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown id") << QStringList{"gallery", "favorite", QUuid::createUuid().toString()} << 1;
        QTest::newRow("not an id") << QStringList{"gallery", "delete", "nope"} << 1;
        QTest::newRow("missing id") << QStringList{"gallery", "favorite"} << 2;
        QTest::newRow("unknown action") << QStringList{"gallery", "rename"} << 2;
        QTest::newRow("--data-dir without folder") << QStringList{"gallery", "list", "--data-dir"} << 2;
    }

    void badArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QTemporaryDir dir;
        // The row that ends in --data-dir tests the missing value, so nothing may follow it. The
        // others get an empty folder, in which any id is unknown.
        if (args.last() != QLatin1String("--data-dir"))
            args << QStringLiteral("--data-dir") << dir.path();
        const Run run = cli(args);
        QCOMPARE(run.code, code);
        // A failed command must leave standard output empty, so a script reading it never takes an
        // error for a record.
        QVERIFY(run.lines.isEmpty());
    }
};

LUMORA_TEST_MAIN(GalleryCliTest)
#include "tst_gallery_cli.moc"
