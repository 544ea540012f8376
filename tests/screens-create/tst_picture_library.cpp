// The app's photo picker lists the user's pictures: which files of which folders, in which order,
// and where the desktop file dialog starts. Real picture files in a temporary home.
#include "TestMain.h"

#include "PictureLibrary.h"
#include "TestPaths.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// One file that a row wants on disk; make() turns it into a real file below the temporary folder.
struct File {
    QString path; // relative to the temporary folder
    QString content; // a fixture's name, or "text:…" for those bytes
    // Taken off the clock when make() runs, so a larger number means an older file: 60 sorts after
    // 30.
    int ageSeconds;
};
}
// QTest columns keep their values as QVariant, so the list needs a meta-type before scan_data()
// and QFETCH use it. The macro specialises a Qt template and must stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(QList<File>)

class TestPictureLibrary : public QObject {
    Q_OBJECT

    static bool make(const QDir &root, const File &file)
    {
        const QString path = root.filePath(file.path);
        // Neither QFile::open nor QFile::copy creates folders, so the parents come first, nested
        // ones such as Pictures/Lumora included. A folder that is already there counts as success.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        if (file.content.startsWith(QLatin1String("text:"))) {
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly))
                return false;
            // Cuts off the five characters of "text:". "text:shopping list" leaves 13 bytes;
            // "text:" alone leaves an empty file, because opening has already created it.
            out.write(file.content.mid(5).toUtf8());
        } else if (!QFile::copy(testpaths::fixture(file.content), path)) {
            return false;
        }
        // The date is set last, since writing the content would move it to now again. setFileTime
        // needs an open file, and ReadWrite opens it without emptying it as WriteOnly would.
        QFile touched(path);
        return touched.open(QIODevice::ReadWrite)
            && touched.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-file.ageSeconds), QFileDevice::FileModificationTime);
    }

private slots:
    void scan_data()
    {
        QTest::addColumn<QList<File>>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("expected");

        // Pictures is named first, yet Desktop/cat.png leads: the ages 10, 30 and 60 decide, not
        // the folder order.
        QTest::newRow("newest first across the folders")
            << QList<File>{{"Pictures/coffee.png", "coffee.png", 30}, {"Desktop/cat.png", "chelsea.png", 10},
                           {"Pictures/astronaut.png", "astronaut.png", 60}}
            << QStringList{"Pictures", "Desktop"}
            << QStringList{"Desktop/cat.png", "Pictures/coffee.png", "Pictures/astronaut.png"};
        QTest::newRow("same age: by name")
            << QList<File>{{"Pictures/b.png", "coffee.png", 5}, {"Pictures/a.png", "chelsea.png", 5}}
            << QStringList{"Pictures"} << QStringList{"Pictures/a.png", "Pictures/b.png"};
        // The content decides, not the suffix: photo.download holds a real PNG and stays, while
        // fake.jpg and empty.png go.
        QTest::newRow("what is no picture is left out, whatever its name")
            << QList<File>{{"Downloads/notes.txt", "text:shopping list", 1},
                           {"Downloads/fake.jpg", "text:not a jpeg at all", 2},
                           {"Downloads/empty.png", "text:", 3},
                           {"Downloads/cat.png", "chelsea.png", 4},
                           {"Downloads/photo.download", "coffee.png", 5}}
            << QStringList{"Downloads"} << QStringList{"Downloads/cat.png", "Downloads/photo.download"};
        QTest::newRow("subfolders are not read; a folder named twice counts once; a missing one is skipped")
            << QList<File>{{"Pictures/cat.png", "chelsea.png", 1}, {"Pictures/Holiday/beach.png", "coffee.png", 2}}
            << QStringList{"Pictures", "Pictures", "Nowhere"} << QStringList{"Pictures/cat.png"};
        // Lumora 1.png is found because its folder is listed too; Pictures alone would not reach
        // it, as the row above shows.
        QTest::newRow("the save folder inside Pictures")
            << QList<File>{{"Pictures/cat.png", "chelsea.png", 20}, {"Pictures/Lumora/Lumora 1.png", "coffee.png", 10}}
            << QStringList{"Pictures", "Pictures/Lumora"} << QStringList{"Pictures/Lumora/Lumora 1.png", "Pictures/cat.png"};
        QTest::newRow("nothing anywhere") << QList<File>{} << QStringList{"Pictures", "Desktop"} << QStringList{};
    }

    void scan()
    {
        QFETCH(QList<File>, files);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        for (const File &file : files)
            QVERIFY2(make(root, file), qPrintable(file.path));
        QStringList absolute;
        for (const QString &folder : folders)
            absolute << root.filePath(folder);

        QStringList found;
        // Back to paths relative to the temporary folder, whose name differs on each run.
        for (const PictureLibrary::Entry &entry : PictureLibrary::scan(absolute))
            found << root.relativeFilePath(entry.path);
        QCOMPARE(found, expected);

        // The model lists the same, by file name, after a scan off the main thread.
        PictureLibrary library;
        // Attached before the first refresh, so it also checks the signals sent while the rows
        // arrive.
        QAbstractItemModelTester tester(&library);
        library.setFolders(absolute);
        library.refresh();
        // The flag must be up as soon as refresh() returns. Otherwise the wait below would end at
        // once and the rows would be compared before the scan is done.
        QVERIFY(library.isScanning());
        QTRY_VERIFY(!library.isScanning());
        QCOMPARE(library.rowCount(), expected.size());
        for (int row = 0; row < expected.size(); ++row) {
            const QModelIndex index = library.index(row);
            QCOMPARE(index.data(PictureLibrary::FileNameRole).toString(), QFileInfo(expected[row]).fileName());
            QCOMPARE(index.data(PictureLibrary::FileUrlRole).toUrl(), QUrl::fromLocalFile(root.filePath(expected[row])));
        }
    }

    // A picture added while the picker was closed shows up when it opens again.
    void refreshSeesNewPictures()
    {
        QTemporaryDir dir;
        const QDir root(dir.path());
        QVERIFY(make(root, {"Pictures/cat.png", "chelsea.png", 10}));
        PictureLibrary library;
        library.setFolders({root.filePath("Pictures")});
        library.refresh();
        QTRY_VERIFY(!library.isScanning());
        QCOMPARE(library.rowCount(), 1);
        // Newer than cat.png (1 second against 10), so it must take row 0. setFolders() is not
        // called again: refresh() alone rereads the disk.
        QVERIFY(make(root, {"Pictures/coffee.png", "coffee.png", 1}));
        library.refresh();
        QTRY_VERIFY(!library.isScanning());
        QCOMPARE(library.rowCount(), 2);
        QCOMPARE(library.index(0).data(PictureLibrary::FileNameRole).toString(), QStringLiteral("coffee.png"));
    }

    // The standard folders are the home's picture folders, never the home itself.
    void defaultFoldersAndBrowseFolder()
    {
        const QString home = QDir::homePath();
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(!PictureLibrary::defaultFolders().contains(home));
        QVERIFY(PictureLibrary::defaultFolders().contains(pictures));
        // Listed separately because a scan does not go into subfolders.
        QVERIFY(PictureLibrary::defaultFolders().contains(pictures + QStringLiteral("/Lumora")));

        // Without a Pictures folder the file dialog starts at home, never in the working folder.
        QDir(pictures).removeRecursively();
        PictureLibrary library;
        QCOMPARE(library.browseFolder(), QUrl::fromLocalFile(home));
        QVERIFY(QDir().mkpath(pictures));
        // The same object now gives another answer, so browseFolder() has to look at the disk on
        // each call and not remember its first result.
        QCOMPARE(library.browseFolder(), QUrl::fromLocalFile(pictures));
        QDir(pictures).removeRecursively();
    }
};

LUMORA_TEST_MAIN(TestPictureLibrary)
#include "tst_picture_library.moc"
