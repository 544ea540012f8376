// The gallery's thumbnail disk cache: entries keyed by file, size and modification time, kept in
// the cache folder, read back instead of decoding again, and prepared when a result is filed.
#include "GalleryStore.h"
#include "TestMain.h"
#include "ThumbnailCache.h"
#include "platform/Preferences.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {
// A real picture with some structure, encoded as PNG.
QByteArray pngBytes(QSize size, QColor colour, bool transparent = false)
{
    QImage image(size, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(transparent ? QColor(Qt::transparent) : colour);
    QPainter p(&image);
    p.setBrush(colour.darker(150));
    p.drawEllipse(QRect(QPoint(0, 0), size).adjusted(size.width() / 4, size.height() / 4, -size.width() / 4,
                                                      -size.height() / 4));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
}

class TestThumbnailCache : public QObject {
    Q_OBJECT

private slots:
    void keyFollowsFileSizeAndTime_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("sameKey");
        QTest::newRow("nothing changed") << "none" << true;
        QTest::newRow("same bytes written again, same time") << "rewrite" << true;
        QTest::newRow("other size") << "size" << false;
        QTest::newRow("same size, later modification time") << "touch" << false;
        QTest::newRow("same bytes at another path") << "path" << false;
    }
    void keyFollowsFileSizeAndTime()
    {
        QFETCH(QString, change);
        QFETCH(bool, sameKey);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.png");
        const QByteArray bytes = pngBytes({64, 64}, Qt::red);
        QVERIFY(writeFile(path, bytes));
        const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'700'000'000);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        const QString before = ThumbnailCache::keyFor(QFileInfo(path));

        QString other = path;
        if (change == "rewrite" || change == "size" || change == "touch") {
            QVERIFY(writeFile(path, change == "size" ? pngBytes({65, 64}, Qt::red) : bytes));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(change == "touch" ? stamp.addSecs(1) : stamp, QFileDevice::FileModificationTime));
        } else if (change == "path") {
            other = dir.filePath("b.png");
            QVERIFY(QFile::copy(path, other));
            QFile f(other);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        QCOMPARE(ThumbnailCache::keyFor(QFileInfo(other)) == before, sameKey);
    }

    // A large picture comes out at most 400 px on its longer side, in its own aspect ratio, and
    // the entry lands in the cache folder, not beside the picture.
    void makesAndStoresTheThumbnail()
    {
        QTemporaryDir pictures, cacheDir;
        const QString path = pictures.filePath("wide.png");
        QVERIFY(writeFile(path, pngBytes({2048, 1024}, QColor(40, 160, 90))));
        ThumbnailCache cache(cacheDir.filePath("thumbnails"));

        const QImage thumbnail = cache.thumbnail(path);
        QCOMPARE(thumbnail.size(), QSize(400, 200));
        QVERIFY(QFileInfo::exists(cache.entryPath(path)));
        QVERIFY(cache.entryPath(path).startsWith(cacheDir.path()));
        QCOMPARE(QDir(pictures.path()).entryList(QDir::Files), QStringList{"wide.png"});
        // The middle of the picture is the darker disc.
        const QColor centre = thumbnail.pixelColor(200, 100);
        QVERIFY2(centre.green() < 140, qPrintable(centre.name()));
    }

    // Once the entry exists, it is what a new session reads: proven by replacing the entry with
    // another picture and seeing that come back.
    void readsTheEntryInsteadOfDecodingAgain()
    {
        QTemporaryDir pictures, cacheDir;
        const QString path = pictures.filePath("p.png");
        QVERIFY(writeFile(path, pngBytes({800, 800}, Qt::blue)));
        {
            ThumbnailCache first(cacheDir.filePath("t"));
            QVERIFY(!first.thumbnail(path).isNull());
        }
        ThumbnailCache second(cacheDir.filePath("t"));
        QImage marker(400, 400, QImage::Format_RGB32);
        marker.fill(QColor(250, 200, 0));
        QVERIFY(marker.save(second.entryPath(path), "JPEG"));
        QFuture<QImage> loaded = second.load(path);
        loaded.waitForFinished();
        const QColor got = loaded.result().pixelColor(10, 10);
        QVERIFY2(got.red() > 230 && got.blue() < 40, qPrintable(got.name()));
        // And from memory from now on.
        QCOMPARE(second.cachedInMemory(path).pixelColor(10, 10), got);
    }

    void badPictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("not a picture") << QByteArray("just some text, no picture at all") << true;
        QTest::newRow("truncated PNG") << pngBytes({300, 300}, Qt::green).left(60) << true;
        QTest::newRow("empty file") << QByteArray() << true;
    }
    void badPictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        QTemporaryDir pictures, cacheDir;
        const QString path = pictures.filePath("x.png");
        if (exists)
            QVERIFY(writeFile(path, bytes));
        ThumbnailCache cache(cacheDir.filePath("t"));
        QFuture<QImage> loaded = cache.load(path);
        loaded.waitForFinished();
        QVERIFY(loaded.result().isNull());
        QVERIFY(!QDir(cacheDir.filePath("t")).exists() || QDir(cacheDir.filePath("t")).isEmpty());
    }

    // Cells are drawn on the surface colour; a transparent result is flattened onto it.
    void transparentPicturesAreFlattened()
    {
        QTemporaryDir pictures, cacheDir;
        const QString path = pictures.filePath("t.png");
        QVERIFY(writeFile(path, pngBytes({500, 500}, Qt::red, true)));
        ThumbnailCache cache(cacheDir.filePath("t"));
        const QImage image = cache.thumbnail(path);
        QVERIFY(!image.hasAlphaChannel());
        const QColor corner = QImage(cache.entryPath(path)).pixelColor(2, 2);
        QVERIFY2(qAbs(corner.red() - 0x1A) < 8 && qAbs(corner.blue() - 0x22) < 8, qPrintable(corner.name()));
    }

    // Filing a result prepares its thumbnail at once; deleting the creation drops the entry.
    void filledWhenAResultIsFiledAndDroppedWithIt()
    {
        QTemporaryDir home, cacheDir;
        platform::Preferences prefs(home.filePath("prefs.ini"));
        GalleryStore store(home.filePath("gallery"), prefs, {});
        ThumbnailCache cache(cacheDir.filePath("t"));
        cache.watch(store);

        const Creation creation = store.add(pngBytes({1024, 1024}, QColor(200, 60, 120)), "Portrait");
        // Kept in memory once the entry is written.
        QTRY_VERIFY(!cache.cachedInMemory(store.filePath(creation)).isNull());
        const QString entry = cache.entryPath(store.filePath(creation));
        QVERIFY(QFileInfo::exists(entry));
        QCOMPARE(QImage(entry).size(), QSize(400, 400));

        store.deleteCreation(creation);
        QVERIFY(!QFileInfo::exists(entry));
        QVERIFY(cache.cachedInMemory(store.filePath(creation)).isNull());
    }

    // A request cancelled before a worker picks it up does no work. Well more requests than the
    // machine has threads: the first ones start at once, the rest wait, the newest first.
    void cancelledRequestsAreSkipped()
    {
        QTemporaryDir pictures, cacheDir;
        ThumbnailCache cache(cacheDir.filePath("t"));
        const QByteArray picture = pngBytes({1200, 1200}, QColor(20, 80, 160));
        const int count = 2 * QThread::idealThreadCount() + 8;
        QList<QFuture<QImage>> futures;
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << pictures.filePath(QString("p%1.png").arg(i));
            QVERIFY(writeFile(paths.last(), picture));
        }
        for (const QString &p : paths)
            futures << cache.load(p);
        for (int i = 0; i < count - 1; ++i)
            futures[i].cancel();
        for (QFuture<QImage> &future : futures)
            future.waitForFinished();
        QVERIFY(!futures.last().result().isNull());
        QVERIFY(QFileInfo::exists(cache.entryPath(paths.last())));
        int made = 0;
        for (const QString &p : paths)
            made += QFileInfo::exists(cache.entryPath(p)) ? 1 : 0;
        // Only the ones that started before the cancel, and the one not cancelled.
        QVERIFY2(made < count / 2, qPrintable(QString::number(made)));
    }
};

LUMORA_TEST_MAIN(TestThumbnailCache)
#include "tst_thumbnail_cache.moc"
