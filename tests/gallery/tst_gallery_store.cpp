// The gallery store against real files in a temporary folder.
#include "GalleryTestSupport.h"
#include "TestMain.h"
#include "TestPaths.h"

#include "gallery/CreationListModel.h"
#include "gallery/GalleryIndex.h"
#include "gallery/GalleryStore.h"
#include "platform/Preferences.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <csignal>
#include <sys/resource.h>

using namespace gallerytest;

namespace {
// Holds the old list as a string that itself contains a JSON array. The same key is used in the
// app's preferences and in the previous version's file.
const QString kLegacyKey = QStringLiteral("flutter.gallery:list");
// Set once the import is done, even when there was nothing to import. From then on the old list is
// ignored.
const QString kImportedKey = QStringLiteral("importedFlutterGallery");

// One temporary installation: gallery folder, preferences file, previous-version file.
struct Installation
{
    // Deleted with everything in it when the Installation goes. Tests declare it first, so stores
    // and preferences are destroyed before their folder.
    QTemporaryDir root;
    QString gallery() const { return root.filePath(QStringLiteral("documents/gallery")); }
    QString index() const { return gallery() + QStringLiteral("/index.json"); }
    // Lies outside the gallery folder and does not exist until a test writes it.
    QString legacyFile() const { return root.filePath(QStringLiteral("olddata/shared_preferences.json")); }
    QString picture(const QString &name) const { return gallery() + QLatin1Char('/') + name; }

    // Each call makes a new object on the same file, as a new launch of the app would.
    std::unique_ptr<platform::Preferences> preferences() const
    {
        return std::make_unique<platform::Preferences>(root.filePath(QStringLiteral("prefs.ini")));
    }
    // Constructing the store already loads the index and runs the import, so a test must put its
    // files and preferences in place before calling this.
    std::unique_ptr<GalleryStore> open(platform::Preferences &prefs) const
    {
        return std::make_unique<GalleryStore>(gallery(), prefs, QStringList{legacyFile()});
    }
    // Writes the same 8 by 8 PNG under whatever name is given; olderCreationsHaveNoSourceOrRecipe
    // relies on that size. A failing QVERIFY marks the test as failed but returns only from this
    // helper, not from its caller.
    void writePicture(const QString &name) const
    {
        QVERIFY(writeFile(picture(name), encoded(noiseImage(8, 8, 1), "PNG")));
    }
    // Names of undecodable indexes the store has moved out of the way. The names are relative to
    // the gallery folder, so picture() turns one into a path.
    QStringList asideFiles() const
    {
        return QDir(gallery()).entryList({QStringLiteral("index.json.unreadable-*")}, QDir::Files);
    }
};

// Files of this process cannot grow past `bytes` while it lives: a full disk, even as root.
class FileSizeLimit
{
public:
    // The limit covers every file this process writes, so keep the object in a small scope around
    // the store calls that are meant to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default this signal ends the process, which would kill the test run instead of making
        // a write fail.
        std::signal(SIGXFSZ, SIG_IGN); // writes then fail with EFBIG instead
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        // Only the soft limit is lowered. An ordinary process may raise that again up to the hard
        // limit, but could not raise a lowered hard limit, and the destructor has to restore the
        // old value.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    // Limits found at construction, put back unchanged by the destructor.
    rlimit m_saved{};
};

// Ids in list order, so one comparison checks both which creations are there and how they are
// sorted.
QStringList ids(const QList<Creation> &list)
{
    QStringList out;
    for (const Creation &c : list)
        out << c.idText();
    return out;
}

// For tests where ids are random or come from the import and only the titles are known beforehand.
QStringList titles(const QList<Creation> &list)
{
    QStringList out;
    for (const Creation &c : list)
        out << c.title;
    return out;
}

// Parses the file as plain JSON instead of through decodeIndex, so tests see the stored keys and
// numbers themselves. A missing or broken file gives an empty array.
QJsonArray indexOnDisk(const Installation &inst)
{
    return QJsonDocument::fromJson(readFile(inst.index())).array();
}

// Fixed ids make the expected lists readable. They consist of digits only and so look the same in
// either case; a check on letter case needs ids with letters.
const QString kA = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kB = QStringLiteral("22222222-2222-4222-8222-222222222222");
const QString kC = QStringLiteral("33333333-3333-4333-8333-333333333333");
}

// Every test builds its own folder, so the order of the slots does not matter. A slot whose name
// ends in _data supplies the rows for the slot of the same name without that ending.
class GalleryStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void firstLaunchIsEmptyAndWritesNothing()
    {
        Installation inst;
        auto prefs = inst.preferences();
        auto store = inst.open(*prefs);
        QVERIFY(store->creations().isEmpty());
        // The flag is set although no list was found, so a list that turns up later is not
        // imported.
        QVERIFY(prefs->boolValue(kImportedKey));
        QVERIFY(!QFile::exists(inst.index()));
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");

        // `extra` is pasted in just before the closing brace, so it has to start with its own
        // comma.
        const auto entry = [](const QString &id, const QString &extra = {}) {
            return QStringLiteral(R"({"id":"%1","title":"t","date":700000000.25,"isFavorite":false%2})").arg(id, extra);
        };
        const auto array = [](const QStringList &entries) { return ('[' + entries.join(',') + ']').toUtf8(); };

        QTest::newRow("kept in file order") << array({entry(kB), entry(kA)})
            << QStringList{kB + ".png", kA + ".png"} << QStringList{kB, kA};
        QTest::newRow("entry whose picture is gone is dropped") << array({entry(kA), entry(kB), entry(kC)})
            << QStringList{kA + ".png", kC + ".png"} << QStringList{kA, kC};
        QTest::newRow("fileName names the picture") << array({entry(kA, R"(,"fileName":"1700000000000.png")")})
            << QStringList{"1700000000000.png"} << QStringList{kA};
        // There is no falling back: the named file is missing, so the entry goes even though a
        // picture under its id exists.
        QTest::newRow("fileName wins over the id name") << array({entry(kA, R"(,"fileName":"1700000000000.png")")})
            << QStringList{kA + ".png"} << QStringList{};
        QTest::newRow("null fileName counts as absent") << array({entry(kA, R"(,"fileName":null)")})
            << QStringList{kA + ".png"} << QStringList{kA};
        // The path points at a file that load() really creates, so the entry is dropped for
        // leaving the folder and not for a missing picture. The entry after it must survive.
        QTest::newRow("fileName leaving the folder is dropped") << array({entry(kA, R"(,"fileName":"../outside.png")"), entry(kB)})
            << QStringList{kB + ".png"} << QStringList{kB};
        QTest::newRow("unknown keys ignored") << array({entry(kA, R"(,"prompt":"x","extra":[1,2])")})
            << QStringList{kA + ".png"} << QStringList{kA};
        QTest::newRow("lower-case id accepted") << array({entry(kA.toLower())})
            << QStringList{kA + ".png"} << QStringList{kA};
        // A valid, empty gallery, unlike the zero-byte file in undecodableIndex_data.
        QTest::newRow("empty array") << QByteArray("[]") << QStringList{} << QStringList{};
    }

    void load()
    {
        QFETCH(QByteArray, index);
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        Installation inst;
        QVERIFY(writeFile(inst.index(), index));
        // The target of the "../outside.png" row. Without it that row would pass simply because
        // the file does not exist.
        QVERIFY(writeFile(inst.root.filePath("documents/outside.png"), "x"));
        for (const QString &f : files)
            inst.writePicture(f);
        auto prefs = inst.preferences();
        auto store = inst.open(*prefs);
        QCOMPARE(ids(store->creations()), expected);
        // Loading never rewrites the index.
        QCOMPARE(readFile(inst.index()), index);
        // Dropping single entries is normal loading; only an index that cannot be decoded is set
        // aside.
        QVERIFY(inst.asideFiles().isEmpty());
    }

    void onlyEntriesThatArePicturesCount()
    {
        // The folder is listed once: a folder or a dangling link is no picture, a link to a file is,
        // and names are compared exactly (a lower-case id name is another file).
        const QString d = QStringLiteral("DDDDDDDD-DDDD-4DDD-8DDD-DDDDDDDDDDDD");
        // These two ids contain letters, so their upper-case and lower-case file names differ.
        const QString e = QStringLiteral("EEEEEEEE-EEEE-4EEE-8EEE-EEEEEEEEEEEE");
        const auto entry = [](const QString &id, const QString &extra = {}) {
            return QStringLiteral(R"({"id":"%1","title":"t","date":700000000.25,"isFavorite":false%2})").arg(id, extra);
        };
        Installation inst;
        // Four entries rely on the picture named after their id; the last names its picture
        // through fileName, so both ways of lookup are covered.
        QVERIFY(writeFile(inst.index(), ('[' + QStringList{entry(kA), entry(kB), entry(kC), entry(d),
                                                           entry(e, QStringLiteral(R"(,"fileName":"%1.png")").arg(e))}
                                                    .join(',') + ']').toUtf8()));
        // A folder with exactly the expected picture name: existence alone must not count.
        QVERIFY(QDir().mkpath(inst.picture(kA + ".png")));
        inst.writePicture(QStringLiteral("target.bin"));
        // The link has the name the second entry looks for and leads to a real file, so that entry
        // stays.
        QVERIFY(QFile::link(inst.picture(QStringLiteral("target.bin")), inst.picture(kB + ".png")));
        // gone.bin is never created, so this link leads nowhere.
        QVERIFY(QFile::link(inst.picture(QStringLiteral("gone.bin")), inst.picture(kC + ".png")));
        // The id is written in upper case in the index, and this file differs from its name only
        // in case.
        inst.writePicture(d.toLower() + ".png");
        inst.writePicture(e + ".png");
        auto prefs = inst.preferences();
        auto store = inst.open(*prefs);
        // What remains is the entry with the working link and the one whose fileName matches
        // exactly.
        QCOMPARE(ids(store->creations()), (QStringList{kB, e}));
    }

    void undecodableIndex_data()
    {
        QTest::addColumn<QByteArray>("index");
        // A valid entry put in front of a bad one: a single faulty element makes the whole index
        // undecodable, and the good entry is not rescued on its own.
        const QByteArray good = QStringLiteral(R"({"id":"%1","title":"t","date":1,"isFavorite":false})").arg(kA).toUtf8();
        QTest::newRow("truncated") << QByteArray("[{\"id\":\"11111111-1111-4111-81");
        // Zero bytes are damage, not an empty gallery, so this file too must be kept aside.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("object, not array") << QByteArray("{}");
        // The second entry lacks isFavorite. The key is required, and no default is assumed for
        // it.
        QTest::newRow("missing isFavorite") << QByteArray("[" + good + R"(,{"id":"22222222-2222-4222-8222-222222222222","title":"t","date":1}])");
        QTest::newRow("date as text") << QStringLiteral(R"([{"id":"%1","title":"t","date":"1","isFavorite":false}])").arg(kA).toUtf8();
        QTest::newRow("id not a UUID") << QByteArray(R"([{"id":"1700000000000","title":"t","date":1,"isFavorite":false}])");
        QTest::newRow("fileName a number") << QStringLiteral(R"([{"id":"%1","title":"t","date":1,"isFavorite":false,"fileName":5}])").arg(kA).toUtf8();
        QTest::newRow("element not an object") << QByteArray("[" + good + ",3]");
    }

    // Starts empty, keeps the file until the first save, then sets it aside, never loses it.
    void undecodableIndex()
    {
        QFETCH(QByteArray, index);
        Installation inst;
        QVERIFY(writeFile(inst.index(), index));
        // With its picture present, the entry could only be missing from the list because the
        // index was rejected.
        inst.writePicture(kA + ".png");
        auto prefs = inst.preferences();
        {
            auto store = inst.open(*prefs);
            QVERIFY(store->creations().isEmpty());
            QCOMPARE(readFile(inst.index()), index);
            QVERIFY(inst.asideFiles().isEmpty());
            // First save since loading, and the moment the unreadable file has to move out of the
            // way.
            store->add(encoded(noiseImage(4, 4, 2), "PNG"), QStringLiteral("new"));
            // A second save, now over a good index. It must not set anything aside, which the
            // count of one below checks.
            store->toggleFavorite(store->creations().first().id);
        }
        const QStringList aside = inst.asideFiles();
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readFile(inst.picture(aside.first())), index);
        // Opening again shows that the new index decodes and holds both changes, the added
        // creation and its favourite mark.
        auto reopened = inst.open(*prefs);
        QCOMPARE(titles(reopened->creations()), QStringList{"new"});
        QVERIFY(reopened->creations().first().isFavorite);
        // A picture no longer listed stays on disk, since the index set aside may still refer to
        // it.
        QVERIFY(QFile::exists(inst.picture(kA + ".png")));
    }

    void import_data()
    {
        QTest::addColumn<QString>("list");          // null: no list at all
        QTest::addColumn<QString>("where");         // "prefs" or "file"
        QTest::addColumn<QStringList>("files");     // pictures present in the gallery folder
        QTest::addColumn<QStringList>("titles");    // imported, newest first
        QTest::addColumn<QStringList>("fileNames");

        const QString sixty = QString(60, QLatin1Char('a'));
        // Three emoji of two UTF-16 units each plus two joiners make 8 units for one visible
        // character.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // one grapheme
        // 61 copies are one more than a title may hold, so the cut shows.
        QString families;
        for (int i = 0; i < 61; ++i)
            families += family;

        QTest::newRow("no list") << QString() << "prefs" << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("not JSON") << "[{\"id\": 17" << "prefs" << QStringList{"17.png"} << QStringList{} << QStringList{};
        QTest::newRow("not an array") << R"({"id":1700000000000})" << "prefs" << QStringList{"1700000000000.png"}
            << QStringList{} << QStringList{};
        // One element that is not an object rejects the whole list, whereas an object without an
        // id is skipped by itself, as in "empty object skipped".
        QTest::newRow("array with a non-object") << R"([{"id":1700000000000},2])" << "prefs"
            << QStringList{"1700000000000.png"} << QStringList{} << QStringList{};
        // The name of the picture is the id plus ".png", and the prompt becomes the title once the
        // white space around it is trimmed.
        QTest::newRow("number id with its picture") << R"([{"id":1700000000000,"prompt":"  Sunset over the sea \n"}])"
            << "prefs" << QStringList{"1700000000000.png"} << QStringList{"Sunset over the sea"}
            << QStringList{"1700000000000.png"};
        // The picture exists, so the entry is skipped only because its id is text and not a JSON
        // number.
        QTest::newRow("string id skipped, even digits") << R"([{"id":"1700000000000","prompt":"x"}])" << "prefs"
            << QStringList{"1700000000000.png"} << QStringList{} << QStringList{};
        QTest::newRow("picture missing") << R"([{"id":1700000000000,"prompt":"x"}])" << "prefs"
            << QStringList{} << QStringList{} << QStringList{};
        // The object without an id is passed over, and the next one, having no prompt, gets the
        // fallback title.
        QTest::newRow("empty object skipped") << R"([{},{"id":5}])" << "prefs" << QStringList{"5.png"}
            << QStringList{"Creation"} << QStringList{"5.png"};
        QTest::newRow("spaces-only prompt") << R"([{"id":5,"prompt":"   \n\t "}])" << "prefs" << QStringList{"5.png"}
            << QStringList{"Creation"} << QStringList{"5.png"};
        QTest::newRow("prompt not a string") << R"([{"id":5,"prompt":42}])" << "prefs" << QStringList{"5.png"}
            << QStringList{"Creation"} << QStringList{"5.png"};
        QTest::newRow("80 characters cut to 60") << QStringLiteral(R"([{"id":5,"prompt":"%1"}])").arg(sixty + QString(20, 'b'))
            << "prefs" << QStringList{"5.png"} << QStringList{sixty} << QStringList{"5.png"};
        // The title keeps 60 of the 61 families, which is 480 UTF-16 units. A cut at 60 units
        // would end inside the eighth family.
        QTest::newRow("60 graphemes, not UTF-16 units") << QStringLiteral(R"([{"id":5,"prompt":"%1"}])").arg(families)
            << "prefs" << QStringList{"5.png"} << QStringList{families.left(60 * family.size())} << QStringList{"5.png"};
        // 1700000000000.9 becomes 1700000000000, not the next number up, so the picture name
        // matches.
        QTest::newRow("fraction cut off") << R"([{"id":1700000000000.9}])" << "prefs" << QStringList{"1700000000000.png"}
            << QStringList{"Creation"} << QStringList{"1700000000000.png"};
        // Ids are milliseconds since 1970, so -5 is a valid date just before that year and the
        // sign belongs to the file name.
        QTest::newRow("negative id") << R"([{"id":-5}])" << "prefs" << QStringList{"-5.png"}
            << QStringList{"Creation"} << QStringList{"-5.png"};
        // Neither the order in the list nor its reverse is sorted, so the result must come from
        // sorting by date.
        QTest::newRow("newest first") << R"([{"id":1000,"prompt":"old"},{"id":3000,"prompt":"new"},{"id":2000,"prompt":"mid"}])"
            << "prefs" << QStringList{"1000.png", "2000.png", "3000.png"} << QStringList{"new", "mid", "old"}
            << QStringList{"3000.png", "2000.png", "1000.png"};
        QTest::newRow("from the previous version's file") << R"([{"id":1700000000000,"prompt":"old app"}])" << "file"
            << QStringList{"1700000000000.png"} << QStringList{"old app"} << QStringList{"1700000000000.png"};
    }

    void import()
    {
        QFETCH(QString, list);
        QFETCH(QString, where);
        QFETCH(QStringList, files);
        // This name hides the helper function, hence the ::titles call further down.
        QFETCH(QStringList, titles);
        QFETCH(QStringList, fileNames);
        Installation inst;
        for (const QString &f : files)
            inst.writePicture(f);
        auto prefs = inst.preferences();
        // A null list means the key is never written, which differs from writing an empty string.
        if (!list.isNull() && where == QLatin1String("prefs"))
            prefs->setValue(kLegacyKey, list);
        if (!list.isNull() && where == QLatin1String("file")) {
            QVERIFY(writeFile(inst.legacyFile(),
                              QJsonDocument(QJsonObject{{"flutter." + QStringLiteral("other"), 3}, {kLegacyKey, list}}).toJson()));
        }

        auto store = inst.open(*prefs);
        QCOMPARE(::titles(store->creations()), titles);
        QStringList names;
        for (const Creation &c : store->creations()) {
            names << c.fileNameText();
            QVERIFY(!c.isFavorite);
            // Removing ".png" from the name leaves the old id, which must equal the date in
            // milliseconds: "5.png" gives 5.
            QCOMPARE(c.date.toMSecsSinceEpoch(), c.fileName->chopped(4).toLongLong());
        }
        QCOMPARE(names, fileNames);
        // Holds for the rows with unusable lists as well, so a broken list is not parsed again at
        // each launch.
        QVERIFY(prefs->boolValue(kImportedKey));
        // The legacy list is read, never changed.
        QCOMPARE(prefs->value(kLegacyKey).toString(), where == QLatin1String("prefs") ? list : QString());
        // An import that finds nothing must not create an index file.
        QCOMPARE(QFile::exists(inst.index()), !titles.isEmpty());
        if (!titles.isEmpty())
            QCOMPARE(gallery::decodeIndex(readFile(inst.index())).value(), store->creations());

        // Never again, whatever the list says now.
        prefs->setValue(kLegacyKey, R"([{"id":42}])");
        // With the picture in place the new entry could be imported, so only the flag keeps it
        // out.
        inst.writePicture("42.png");
        auto again = inst.open(*prefs);
        QCOMPARE(again->creations(), store->creations());
    }

    void importDate()
    {
        Installation inst;
        inst.writePicture("1700000000000.png");
        auto prefs = inst.preferences();
        prefs->setValue(kLegacyKey, R"([{"id":1700000000000}])");
        auto store = inst.open(*prefs);
        QCOMPARE(store->creations().size(), 1);
        QCOMPARE(store->creations().first().date, QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::UTC));
        // The index counts seconds from 2001-01-01 UTC, which is 978307200 seconds after 1970:
        // 1700000000 - 978307200 = 721692800.
        QCOMPARE(indexOnDisk(inst).first().toObject().value("date").toDouble(), 721692800.0);
    }

    void importMergesWithExistingNewestFirst()
    {
        Installation inst;
        const auto entry = [](const QString &id, double date) {
            // The title repeats the id, so a list of titles shows where each existing entry ended
            // up.
            return QStringLiteral(R"({"id":"%1","title":"%1","date":%2,"isFavorite":true})").arg(id).arg(date, 0, 'f', 3);
        };
        // 1000 and 3000 ms after 2001-01-01 frame the legacy entry at 2000 ms.
        QVERIFY(writeFile(inst.index(), ('[' + entry(kB, 3.0) + ',' + entry(kA, 1.0) + ']').toUtf8()));
        inst.writePicture(kA + ".png");
        inst.writePicture(kB + ".png");
        inst.writePicture("978307202000.png");
        auto prefs = inst.preferences();
        // 978307202000 ms is 2 seconds after the start of 2001, between the existing entries at 3
        // and 1 seconds.
        prefs->setValue(kLegacyKey, R"([{"id":978307202000,"prompt":"legacy"}])");
        auto store = inst.open(*prefs);
        QCOMPARE(titles(store->creations()), (QStringList{kB, "legacy", kA}));
        // Merging must leave existing entries as they are, here with their favourite marks.
        QVERIFY(store->creations().at(0).isFavorite && store->creations().at(2).isFavorite);
    }

    // A run that saved the import and died before it set the flag imports nothing twice.
    void importAfterCrashDoesNotDuplicate()
    {
        Installation inst;
        inst.writePicture("5.png");
        inst.writePicture("6.png");
        // The state after such a crash: 5.png is already listed, while the flag is still missing
        // from the preferences.
        QVERIFY(writeFile(inst.index(), QStringLiteral(R"([{"id":"%1","title":"x","date":1,"isFavorite":false,"fileName":"5.png"}])").arg(kA).toUtf8()));
        auto prefs = inst.preferences();
        prefs->setValue(kLegacyKey, R"([{"id":5},{"id":6}])");
        auto store = inst.open(*prefs);
        QStringList names;
        for (const Creation &c : store->creations())
            names << c.fileNameText();
        // 5.png is recognised by its file name and stays single; 6.png is still added. The
        // existing entry comes first because its date lies in 2001 and the other's in 1970.
        QCOMPARE(names, (QStringList{"5.png", "6.png"}));
    }

    // An import that cannot be saved is tried again rather than forgotten.
    void importUnsavedIsRetried()
    {
        Installation inst;
        auto prefs = inst.preferences();
        prefs->setValue(kLegacyKey, R"([{"id":5}])");
        inst.writePicture("5.png");
        {
            // An id alone takes 36 characters, so no index with an entry fits into 16 bytes and
            // the save must fail.
            const FileSizeLimit diskFull(16);
            auto store = inst.open(*prefs);
            // The user still sees the imported creation during this run, although nothing was
            // saved.
            QCOMPARE(store->creations().size(), 1);
        }
        QVERIFY(!QFile::exists(inst.index()));
        // A second object on the same file plays the next launch. The flag must be unset there, or
        // the import would be lost for good.
        platform::Preferences reread(prefs->fileName());
        QVERIFY(!reread.boolValue(kImportedKey));
        auto store = inst.open(reread);
        QCOMPARE(store->creations().size(), 1);
        QVERIFY(reread.boolValue(kImportedKey));
        QCOMPARE(gallery::decodeIndex(readFile(inst.index())).value(), store->creations());
    }

    void appPreferencesWinOverPreviousFile()
    {
        Installation inst;
        // Both pictures exist, so either list could be imported and the result shows which source
        // was chosen.
        inst.writePicture("1.png");
        inst.writePicture("2.png");
        auto prefs = inst.preferences();
        prefs->setValue(kLegacyKey, R"([{"id":1,"prompt":"own"}])");
        QVERIFY(writeFile(inst.legacyFile(), QJsonDocument(QJsonObject{{kLegacyKey, R"([{"id":2,"prompt":"file"}])"}}).toJson()));
        auto store = inst.open(*prefs);
        QCOMPARE(titles(store->creations()), QStringList{"own"});
    }

    void add_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("kind"); // what the file must hold
        const QImage cat(testpaths::fixture("chelsea.png"));
        QVERIFY(!cat.isNull());
        QTest::newRow("PNG kept byte for byte") << readFile(testpaths::fixture("chelsea.png")) << "same";
        QTest::newRow("JPEG re-encoded as PNG") << encoded(cat, "JPEG", 90) << "png";
        // The explicit length is needed because the text contains a zero byte: 22 characters plus
        // three control bytes make 25. Without it the array would end at the zero.
        QTest::newRow("not a picture kept unchanged") << QByteArray("plain text, no picture\0\1\2", 25) << "same";
        QTest::newRow("empty bytes") << QByteArray() << "same";
    }

    void add()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, kind);
        Installation inst;
        auto prefs = inst.preferences();
        auto store = inst.open(*prefs);
        // Added before the spies exist, so its signals are not counted, and kept to show that a
        // new creation goes in front.
        const Creation older = store->add(encoded(noiseImage(4, 4, 3), "PNG"), QStringLiteral("older"));
        QSignalSpy changed(store.get(), &GalleryStore::creationsChanged);
        QSignalSpy failed(store.get(), &GalleryStore::storageFailed);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const Creation c = store->add(bytes, QStringLiteral("A title"));

        QCOMPARE(changed.size(), 1);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(store->creations(), (QList<Creation>{c, older}));
        QCOMPARE(c.title, QStringLiteral("A title"));
        // An added picture is named after its id, so no fileName is stored; imported creations are
        // the ones that carry it.
        QVERIFY(!c.isFavorite && !c.fileName);
        // The date comes from the clock inside add(), so it can only be checked with some
        // tolerance, here 5 seconds.
        QVERIFY(qAbs(c.date.msecsTo(before)) < 5000);
        const QString path = inst.picture(c.idText() + ".png");
        QCOMPARE(store->fileURL(c), QUrl::fromLocalFile(path));
        QCOMPARE(c.idText(), c.idText().toUpper());
        const QByteArray onDisk = readFile(path);
        if (kind == QLatin1String("same")) {
            QCOMPARE(onDisk, bytes);
        } else {
            QVERIFY(onDisk.startsWith("\x89PNG"));
            // JPEG input has to come out as a PNG of the same dimensions; the pixels themselves
            // are not compared.
            QCOMPARE(QImage::fromData(onDisk).size(), QImage::fromData(bytes).size());
        }
        QCOMPARE(gallery::decodeIndex(readFile(inst.index())).value(), store->creations());
    }

    void toggleFavorite()
    {
        Installation inst;
        auto prefs = inst.preferences();
        auto store = inst.open(*prefs);
        // Bytes that are no picture are stored as they are, so one letter is enough where the
        // content does not matter.
        const Creation b = store->add("b", "b");
        const Creation a = store->add("a", "a");
        QSignalSpy changed(store.get(), &GalleryStore::creationsChanged);

        store->toggleFavorite(b.id);
        QVERIFY(store->creations().at(1).isFavorite);
        QVERIFY(!store->creations().at(0).isFavorite);
        QVERIFY(indexOnDisk(inst).at(1).toObject().value("isFavorite").toBool());
        // QUuid::toString() puts braces around the id, so the string overload must accept that
        // form too.
        store->toggleFavorite(b.id.toString()); // the form QML hands over
        // Both copies date from before the first toggle, so equality means that toggling twice
        // restores the creation and never moves it.
        QCOMPARE(store->creations(), (QList<Creation>{a, b}));
        QCOMPARE(changed.size(), 2);

        // An unknown id changes nothing and does not write the index.
        QVERIFY(QFile::remove(inst.index()));
        // The index has just been removed, so any save would show up as a new file.
        store->toggleFavorite(QUuid::createUuid());
        store->toggleFavorite(QStringLiteral("not an id"));
        QCOMPARE(changed.size(), 2);
        QVERIFY(!QFile::exists(inst.index()));
    }

    void deleteCreation()
    {
        Installation inst;
        auto prefs = inst.preferences();
        auto store = inst.open(*prefs);
        const Creation keep = store->add("keep", "keep");
        const Creation gone = store->add("gone", "gone");
        QSignalSpy changed(store.get(), &GalleryStore::creationsChanged);

        // Picture, list entry and index entry go together, with a single change signal for all of
        // it.
        store->deleteCreation(gone);
        QVERIFY(!QFile::exists(store->filePath(gone)));
        QVERIFY(QFile::exists(store->filePath(keep)));
        QCOMPARE(store->creations(), QList<Creation>{keep});
        QCOMPARE(indexOnDisk(inst).size(), 1);
        QCOMPARE(changed.size(), 1);

        // Its file already gone: the record still goes and the index is rewritten.
        QVERIFY(QFile::remove(store->filePath(keep)));
        QVERIFY(writeFile(inst.index(), "stale"));
        // The index was overwritten with "stale" just before, so "[]" afterwards can only come
        // from this call.
        store->deleteCreation(keep);
        QVERIFY(store->creations().isEmpty());
        QCOMPARE(readFile(inst.index()), QByteArray("[]"));
        QCOMPARE(changed.size(), 2);

        // Nothing matched: no change, but the index is still written.
        QVERIFY(QFile::remove(inst.index()));
        // The creation is no longer listed, so no signal may follow, but the missing index file
        // must come back.
        store->deleteCreation(keep);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(readFile(inst.index()), QByteArray("[]"));
    }

    void deleteRemovesEveryCreationWithTheId()
    {
        Installation inst;
        const QString entry = QStringLiteral(R"({"id":"%1","title":"%2","date":1,"isFavorite":false})");
        QVERIFY(writeFile(inst.index(), ('[' + entry.arg(kA, "1") + ',' + entry.arg(kB, "2") + ',' + entry.arg(kA, "3") + ']').toUtf8()));
        inst.writePicture(kA + ".png");
        inst.writePicture(kB + ".png");
        auto prefs = inst.preferences();
        auto store = inst.open(*prefs);
        // Loading does not remove duplicate ids: both entries with the first id share one picture
        // file and both are listed.
        QCOMPARE(store->creations().size(), 3);
        store->deleteCreation(store->creations().first());
        QCOMPARE(ids(store->creations()), QStringList{kB});
    }

    // A file name from outside must not reach files outside the gallery folder.
    void deleteNeverLeavesTheFolder()
    {
        Installation inst;
        auto prefs = inst.preferences();
        auto store = inst.open(*prefs);
        // This is where "../precious.png" leads when resolved from the gallery folder.
        const QString outside = inst.root.filePath("documents/precious.png");
        QVERIFY(writeFile(outside, "keep me"));
        // Built by hand and never added to the store, so the file name reaches fileURL and
        // deleteCreation without passing through the loading checks.
        Creation c;
        c.id = QUuid::createUuid();
        c.fileName = QStringLiteral("../precious.png");
        QVERIFY(store->fileURL(c).isEmpty());
        store->deleteCreation(c);
        QCOMPARE(readFile(outside), QByteArray("keep me"));
    }

    // The source photo lives beside the picture under the creation's id; the index does not
    // name it, so its format stays as older builds wrote it.
    void sourcePhotoLifecycle()
    {
        Installation inst;
        auto prefs = inst.preferences();
        // A different size and format from the stored picture, so the two files cannot be mistaken
        // for each other below.
        const QByteArray photo = encoded(noiseImage(64, 48, 7), "JPEG", 88);
        gallery::Recipe recipe;
        recipe.title = QStringLiteral("Watercolor");
        recipe.mode = QStringLiteral("restyle");
        recipe.prompt = QStringLiteral("watercolor, soft light");
        Creation withSource, plain;
        {
            auto store = inst.open(*prefs);
            plain = store->add(encoded(noiseImage(32, 32, 2), "PNG"), QStringLiteral("plain"));
            withSource = store->add(encoded(noiseImage(32, 32, 3), "PNG"), QStringLiteral("made from a photo"),
                                    recipe, photo);
            // Unlike a JPEG passed as the picture, which is re-encoded as PNG, the source photo is
            // stored byte for byte.
            QCOMPARE(readFile(inst.picture(withSource.idText() + ".source.jpg")), photo);
            QCOMPARE(store->sourceURL(withSource), QUrl::fromLocalFile(store->sourcePath(withSource)));
            QVERIFY(store->sourceURL(plain).isEmpty());
            QCOMPARE(store->recipe(withSource).value("prompt").toString(), recipe.prompt);
            QVERIFY(store->recipe(plain).isEmpty());
            // The size of the picture, not the 64 by 48 of its source photo.
            QCOMPARE(store->pictureSize(withSource), QSize(32, 32));
        }
        // The index holds exactly the keys it always held.
        for (const QJsonValue &entry : indexOnDisk(inst))
            QCOMPARE(entry.toObject().keys(), (QStringList{"date", "id", "isFavorite", "title"}));

        // Reopened: both load; a damaged source photo means no comparison, not an error.
        auto store = inst.open(*prefs);
        QCOMPARE(ids(store->creations()), (QStringList{withSource.idText(), plain.idText()}));
        QVERIFY(!store->sourceURL(withSource).isEmpty());
        // The same store offered a URL a moment ago and must now return none, so the answer has to
        // follow what is on disk.
        QVERIFY(writeFile(store->sourcePath(withSource), "not a photo"));
        QVERIFY(store->sourceURL(withSource).isEmpty());

        // Deleting the creation deletes its source photo; the other creation keeps its file.
        store->deleteCreation(withSource);
        QVERIFY(!QFile::exists(store->sourcePath(withSource)));
        QVERIFY(!QFile::exists(store->filePath(withSource)));
        QVERIFY(QFile::exists(store->filePath(plain)));
        // Lists the whole folder so that a leftover file would fail the test. Ids start with a
        // hexadecimal digit and therefore sort before "index.json".
        QCOMPARE(QDir(inst.gallery()).entryList(QDir::Files),
                 (QStringList{plain.idText() + ".png", "index.json"}));
    }

    // Creations of an older index and of the previous version's gallery have neither a source
    // photo nor a recipe, and load as they did.
    void olderCreationsHaveNoSourceOrRecipe()
    {
        Installation inst;
        const QByteArray golden = readFile(QFINDTESTDATA("fixtures/index-golden.json"));
        QVERIFY(writeFile(inst.index(), golden));
        const auto decoded = gallery::decodeIndex(golden);
        QVERIFY(decoded);
        for (const Creation &c : *decoded)
            inst.writePicture(c.fileName.value_or(c.idText() + ".png"));
        // Picture for the one entry of the old list, so loading an existing index and importing
        // happen in the same start.
        inst.writePicture("1600000000000.png");
        QVERIFY(writeFile(inst.legacyFile(),
                          QJsonDocument(QJsonObject{{kLegacyKey, R"([{"id":1600000000000,"prompt":"old"}])"}}).toJson()));
        auto prefs = inst.preferences();
        auto store = inst.open(*prefs);
        // One more than the index holds: every entry has its picture, and the import adds a single
        // creation.
        QCOMPARE(store->creations().size(), decoded->size() + 1);
        for (const Creation &c : store->creations()) {
            QVERIFY2(store->sourceURL(c).isEmpty(), qPrintable(c.title));
            QVERIFY2(store->recipe(c).isEmpty(), qPrintable(c.title));
            QCOMPARE(store->pictureSize(c), QSize(8, 8));
        }
        // Deleting the imported one removes its own file only.
        const Creation imported = *std::find_if(store->creations().cbegin(), store->creations().cend(),
                                                [](const Creation &c) { return c.fileName.has_value() && c.title == "old"; });
        // Works on a copy taken from the list, since the call removes the original from it.
        store->deleteCreation(imported);
        QVERIFY(!QFile::exists(inst.picture("1600000000000.png")));
        QCOMPARE(store->creations().size(), decoded->size());
    }

    // Golden file: decoding and re-encoding keep every byte, key order included.
    void indexFormatMatchesGolden()
    {
        const QByteArray golden = readFile(QFINDTESTDATA("fixtures/index-golden.json"));
        QVERIFY(!golden.isEmpty());
        Installation inst;
        QVERIFY(writeFile(inst.index(), golden));
        const auto decoded = gallery::decodeIndex(golden);
        QVERIFY(decoded);
        QCOMPARE(decoded->size(), 3);
        // The half second shows that dates keep their milliseconds.
        QCOMPARE(decoded->at(0).date, QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20, 500), Qt::UTC));
        // Dates before 2001 are negative in the index: 0.123 s after 1970 is -978307199.877.
        QCOMPARE(decoded->at(2).date, QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0, 123), Qt::UTC));
        for (const Creation &c : *decoded)
            inst.writePicture(c.fileName.value_or(c.idText() + ".png"));
        auto prefs = inst.preferences();
        auto store = inst.open(*prefs);
        QCOMPARE(store->creations(), *decoded);
        // Two toggles force the index to be written and leave the value as it was, so any
        // differing byte comes from the encoding. All pictures had to exist first, or loading
        // would have dropped entries and the saved file would be shorter.
        store->toggleFavorite(decoded->at(1).id);
        store->toggleFavorite(decoded->at(1).id);
        QCOMPARE(readFile(inst.index()), golden);
    }

    void modelFollowsTheStore()
    {
        Installation inst;
        auto prefs = inst.preferences();
        auto store = inst.open(*prefs);
        CreationListModel *model = store->model();
        // Checks the model's consistency whenever it signals a change and reports a violation as a
        // failure of this test.
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy dataChanged(model, &QAbstractItemModel::dataChanged);
        const Creation b = store->add("b", "b");
        const Creation a = store->add("a", "a");
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->data(model->index(0), CreationListModel::IdRole).toString(), a.idText());
        QCOMPARE(model->data(model->index(1), CreationListModel::FileUrlRole).toUrl(), store->fileURL(b));
        store->toggleFavorite(b.id);
        // A toggle is announced as changed data for one row, not as a reset or as a removal and
        // insertion.
        QCOMPARE(dataChanged.size(), 1);
        QCOMPARE(dataChanged.first().at(0).toModelIndex().row(), 1);
        QVERIFY(model->data(model->index(1), CreationListModel::IsFavoriteRole).toBool());
        store->deleteCreation(a);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->data(model->index(0), CreationListModel::CreationRole).value<Creation>(), store->creations().first());
    }

    // What the screens do from QML: read the list, pass a creation or its id back.
    void usableFromQml()
    {
        Installation inst;
        auto prefs = inst.preferences();
        auto store = inst.open(*prefs);
        const Creation b = store->add("b", "second");
        const Creation a = store->add("a", "first");
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            QtObject {
                required property var store
                property string firstTitle: store.creations[0].title
                property int count: store.creations.length
                function favouriteFirst() { store.toggleFavorite(store.creations[0].id) }
                function urlOfSecond() { return store.fileURL(store.creations[1]) }
                function deleteFirst() { store.deleteCreation(store.creations[0]) }
            })", QUrl());
        // `store` is a required property, so it has to be given at creation; setting it afterwards
        // would be too late and root would be null.
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{"store", QVariant::fromValue(store.get())}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        QCOMPARE(root->property("firstTitle").toString(), QStringLiteral("first"));
        QMetaObject::invokeMethod(root.get(), "favouriteFirst");
        QVERIFY(store->creations().first().isFavorite);
        QVariant url;
        // A QML function without a declared return type hands back a QVariant, so the return
        // argument must have that type to match.
        QMetaObject::invokeMethod(root.get(), "urlOfSecond", Q_RETURN_ARG(QVariant, url));
        QCOMPARE(url.toUrl(), store->fileURL(b));
        QMetaObject::invokeMethod(root.get(), "deleteFirst");
        QCOMPARE(store->creations(), QList<Creation>{b});
        // Nothing sets these properties by hand. The bindings must have been evaluated again after
        // the deletion, so the store has to announce its change to QML.
        QCOMPARE(root->property("firstTitle").toString(), QStringLiteral("second"));
        QCOMPARE(root->property("count").toInt(), 1);
        Q_UNUSED(a);
    }

    // A folder that cannot be created: the creation stays listed, the failure is reported.
    void unwritableFolderKeepsCreationInMemory()
    {
        QTemporaryDir root;
        QVERIFY(writeFile(root.filePath("blocker"), "a file where a folder should be"));
        platform::Preferences prefs(root.filePath("prefs.ini"));
        // A path below a regular file cannot be created by any user, so this fails even where
        // permissions are not enforced.
        GalleryStore store(root.filePath("blocker/gallery"), prefs, {});
        QSignalSpy failed(&store, &GalleryStore::storageFailed);
        const Creation c = store.add(encoded(noiseImage(4, 4, 4), "PNG"), QStringLiteral("kept"));
        QCOMPARE(store.creations(), QList<Creation>{c});
        // At least one failure for the picture and one for the index.
        QVERIFY(failed.size() >= 2);
        QVERIFY(!store.saveIndex());
        store.toggleFavorite(c.id);
        // The change applies in memory although the save behind it fails again.
        QVERIFY(store.creations().first().isFavorite);
    }

    // A full disk: the change lives in memory, the index on disk stays whole and no
    // half-written picture appears under a creation's name.
    void fullDiskLeavesFilesWhole()
    {
        Installation inst;
        auto prefs = inst.preferences();
        Creation first;
        {
            auto store = inst.open(*prefs);
            first = store->add(encoded(noiseImage(4, 4, 5), "PNG"), QStringLiteral("first"));
        }
        // Reference copy of the last index that was saved in full.
        const QByteArray indexBefore = readFile(inst.index());
        auto store = inst.open(*prefs);
        QSignalSpy failed(store.get(), &GalleryStore::storageFailed);
        Creation second;
        {
            // The old index would still fit, but one with a second entry needs far more than 8
            // further bytes. The noisy 64 by 64 picture is too large as well.
            const FileSizeLimit diskFull(indexBefore.size() + 8);
            second = store->add(encoded(noiseImage(64, 64, 6), "PNG"), QStringLiteral("second"));
            // Its save fails for the same reason, because the index now contains both creations.
            store->toggleFavorite(first.id);
        }
        QCOMPARE(titles(store->creations()), (QStringList{"second", "first"}));
        QVERIFY(store->creations().last().isFavorite);
        QCOMPARE(failed.size(), 3); // picture, index, index
        QCOMPARE(readFile(inst.index()), indexBefore);
        // A failed picture write must not leave a partial file under the final name, where a later
        // load would take it for a picture.
        QVERIFY(!QFile::exists(store->filePath(second)));
        // A fresh store sees only what reached the disk: the first creation, without the favourite
        // mark set while the disk was full.
        QCOMPARE(inst.open(*prefs)->creations(), QList<Creation>{first});
    }
};

// The class has Q_OBJECT and is defined in this source file, so the generated moc file must be
// included after it.
LUMORA_TEST_MAIN(GalleryStoreTest)
#include "tst_gallery_store.moc"
