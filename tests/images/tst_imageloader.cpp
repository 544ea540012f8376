// ImageLoader against a real HTTP server in the process: what counts as a picture, the console
// lines, the memory cache, the disk cache across loaders, and decoding at the size shown.
#include "ConsoleLines.h"
#include "ImageLoader.h"
#include "PictureHttpServer.h"
#include "TestMain.h"

#include <QFutureWatcher>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTcpServer>

namespace {
// Waits with the event loop running until the future finishes or ten seconds have passed; a load
// without a result comes back as a null image.
QImage await(QFuture<QImage> future)
{
    QFutureWatcher<QImage> watcher;
    // The spy is connected before the future is set, so the finished signal cannot slip by. A
    // future that is already finished needs no wait.
    QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
    watcher.setFuture(future);
    if (!future.isFinished())
        finished.wait(10000);
    // A cancelled future has no result to take, so the count is asked first.
    return future.resultCount() > 0 ? future.result() : QImage();
}

// A loopback port that refuses connections.
QUrl closedPortUrl(const QString &path)
{
    // The system picks a free port, and closing the probe leaves it without a listener, so a
    // connection is refused at once instead of running into a time-out.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
}
}

class ImageLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_cache.isValid());
        // A new server for each test and each data row, so the hit counts start at 0.
        m_server = std::make_unique<PictureHttpServer>();
    }
    // Destroying the server joins its thread, so no handler runs on into the next test.
    void cleanup() { m_server.reset(); }

    void onlyStatus200WithPictureCounts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("picture");
        // The one console line expected; an empty string means that nothing may be written.
        QTest::addColumn<QString>("line");
        QTest::newRow("200 with a picture") << "/wide.png" << true << "";
        QTest::newRow("201 with a picture") << "/created.png" << false << "ImageLoader: unexpected response for created.png";
        QTest::newRow("206 with a picture") << "/partial.png" << false << "ImageLoader: unexpected response for partial.png";
        QTest::newRow("404 with a picture") << "/missing.png" << false << "ImageLoader: unexpected response for missing.png";
        QTest::newRow("200 with text") << "/text.txt" << false << "ImageLoader: unexpected response for text.txt";
    }
    void onlyStatus200WithPictureCounts()
    {
        QFETCH(QString, path);
        QFETCH(bool, picture);
        QFETCH(QString, line);
        ConsoleLines console;
        // The row's name serves as the folder, so each row starts with an empty disk cache.
        ImageLoader loader(m_cache.filePath(QString::fromLatin1(QTest::currentDataTag())));
        const QImage image = await(loader.load(m_server->url(path)));
        QCOMPARE(!image.isNull(), picture);
        QCOMPARE(console.lines(), line.isEmpty() ? QStringList() : QStringList{line});
    }

    void failedFetchWritesTheFailureLine()
    {
        ConsoleLines console;
        ImageLoader loader(m_cache.filePath(QStringLiteral("refused")));
        const QImage image = await(loader.load(closedPortUrl(QStringLiteral("/covers/gone.png"))));
        QVERIFY(image.isNull());
        // The line names the last path component only, without /covers or the port.
        QCOMPARE(console.lines(), QStringList{QStringLiteral("ImageLoader: gone.png failed: Connection refused")});
    }

    // Half a JPEG decodes with a grey lower part: a download cut off after its 200 is a failed fetch.
    void downloadCutOffAfter200IsNeitherShownNorKept()
    {
        ConsoleLines console;
        ImageLoader loader(m_cache.filePath(QStringLiteral("cut")));
        const QUrl url = m_server->url(QStringLiteral("/cut.jpg"));
        QVERIFY(await(loader.load(url)).isNull());
        QCOMPARE(console.lines().size(), 1);
        // Only the start is fixed here; the reason after the colon is left open.
        QVERIFY2(console.lines().first().startsWith(QStringLiteral("ImageLoader: cut.jpg failed: ")),
                 qPrintable(console.lines().first()));
        // Not in memory nor on disk: the next load asks the server again.
        QVERIFY(await(loader.load(url)).isNull());
        QCOMPARE(m_server->hits(QStringLiteral("/cut.jpg")), 2);
    }

    void memoryHitMakesNoRequestAndNoDecode()
    {
        ImageLoader loader(m_cache.filePath(QStringLiteral("memory")));
        const QImage first = await(loader.load(m_server->url(QStringLiteral("/wide.png"))));
        const QImage second = await(loader.load(m_server->url(QStringLiteral("/wide.png"))));
        QVERIFY(!first.isNull());
        QCOMPARE(m_server->hits(QStringLiteral("/wide.png")), 1);
        // The same decoded picture, shared, not a second decode.
        QCOMPARE(second.cacheKey(), first.cacheKey());
    }

    // The cache is used whatever its age, so a cached failure would hide a cover for good.
    void failuresAreNotRemembered_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("201") << "/created.png";
        QTest::newRow("404") << "/missing.png";
        QTest::newRow("not a picture") << "/text.txt";
    }
    void failuresAreNotRemembered()
    {
        QFETCH(QString, path);
        ImageLoader loader(m_cache.filePath(QStringLiteral("failures-") + QString::fromLatin1(QTest::currentDataTag())));
        ConsoleLines console;
        QVERIFY(await(loader.load(m_server->url(path))).isNull());
        QVERIFY(await(loader.load(m_server->url(path))).isNull());
        QCOMPARE(m_server->hits(path), 2);
        // One line per attempt shows that the second load was judged afresh and did not repeat a
        // stored outcome silently.
        QCOMPARE(console.lines().size(), 2);
    }

    void overlappingLoadsBothFetchThenShareTheMemoryCopy()
    {
        ImageLoader loader(m_cache.filePath(QStringLiteral("overlap")));
        // The delay keeps the first answer away until the second load has started, so b finds
        // nothing cached and makes its own request. That gives 2 hits, and the third load leaves
        // the count there.
        m_server->slowDelayMs = 300;
        const QUrl url = m_server->url(QStringLiteral("/slow.png"));
        QFuture<QImage> a = loader.load(url);
        QFuture<QImage> b = loader.load(url);
        QVERIFY(!await(a).isNull());
        QVERIFY(!await(b).isNull());
        QCOMPARE(m_server->hits(QStringLiteral("/slow.png")), 2);
        QVERIFY(!await(loader.load(url)).isNull());
        QCOMPARE(m_server->hits(QStringLiteral("/slow.png")), 2);
    }

    void diskCacheServesANewLoaderWithTheServerStopped()
    {
        // Both loaders get this folder. The inner block ends the first one before the second
        // starts, so what passes between them is on disk.
        const QString dir = m_cache.filePath(QStringLiteral("disk"));
        const QUrl url = m_server->url(QStringLiteral("/wide.png"));
        {
            ImageLoader first(dir);
            QCOMPARE(await(first.load(url)).size(), QSize(400, 200));
        }
        // From here a request would fail and write a line, so the empty console below shows that
        // none was tried.
        m_server->stop();
        ConsoleLines console;
        ImageLoader second(dir);
        // The entry was stale on arrival (max-age=0) and is used all the same.
        const QImage image = await(second.load(url));
        QCOMPARE(image.size(), QSize(400, 200));
        // The point lies in the red left half, which covers x from 0 to 199.
        QCOMPARE(image.pixelColor(10, 100), QColor(Qt::red));
        QVERIFY(console.lines().isEmpty());
        QCOMPARE(m_server->hits(QStringLiteral("/wide.png")), 1);
    }

    void decodesAtTheSizeShown()
    {
        ImageLoader loader(m_cache.filePath(QStringLiteral("sizes")));
        const QUrl url = m_server->url(QStringLiteral("/wide.png"));
        // A 50×50 area is covered by 100×50 of a 2:1 picture.
        QCOMPARE(await(loader.load(url, QSize(50, 50))).size(), QSize(100, 50));
        // A larger area decodes again, from the disk cache, not the network.
        QCOMPARE(await(loader.load(url, QSize(300, 300))).size(), QSize(400, 200));
        // Covering 300×300 would take 600×300, but pictures are not enlarged, so the second load
        // gives the source size of 400×200. The 100×50 copy was too small to serve it, yet the
        // count stays at 1.
        QCOMPARE(m_server->hits(QStringLiteral("/wide.png")), 1);
        // The full-size copy now serves small areas too.
        const QImage small = await(loader.load(url, QSize(20, 20)));
        // A decode made for 20×20 would have been 40×20, so this size shows that the larger copy
        // was handed out.
        QCOMPARE(small.size(), QSize(400, 200));
    }

    void cancelledLoadIsNotKept()
    {
        ImageLoader loader(m_cache.filePath(QStringLiteral("cancel")));
        const QUrl url = m_server->url(QStringLiteral("/slow.png"));
        ConsoleLines console;
        QFuture<QImage> future = loader.load(url);
        // Waits until the server has the request, so that the cancel meets a running download and
        // not one still to start.
        QTRY_COMPARE(m_server->hits(QStringLiteral("/slow.png")), 1);
        future.cancel();
        QFutureWatcher<QImage> watcher;
        QSignalSpy finished(&watcher, &QFutureWatcherBase::finished);
        watcher.setFuture(future);
        QTRY_VERIFY(future.isFinished());
        // A cancelled load ends without any result, which is not the same as ending with a null
        // image.
        QCOMPARE(future.resultCount(), 0);
        // The download was aborted, so nothing was cached: the next load asks again.
        QTRY_COMPARE(console.lines(), QStringList{QStringLiteral("ImageLoader: slow.png failed: Operation canceled")});
        QVERIFY(!await(loader.load(url)).isNull());
        QCOMPARE(m_server->hits(QStringLiteral("/slow.png")), 2);
    }

    void lastPathComponent_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        // The name comes from the path alone: the query is ignored, escapes are decoded, and a
        // slash at the end is dropped unless it is the whole path.
        QTest::newRow("file") << "https://cdn.example/covers/anime.jpg" << "anime.jpg";
        QTest::newRow("query ignored") << "https://cdn.example/covers/anime.jpg?v=3" << "anime.jpg";
        QTest::newRow("trailing slash") << "https://cdn.example/covers/" << "covers";
        QTest::newRow("root") << "https://cdn.example/" << "/";
        QTest::newRow("no path") << "https://cdn.example" << "";
        QTest::newRow("escaped") << "https://cdn.example/my%20cover.png" << "my cover.png";
    }
    void lastPathComponent()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(ImageLoader::lastPathComponent(QUrl(url)), name);
    }

    void coverSize_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("fill");
        QTest::addColumn<QSize>("expected");
        // The larger of the two ratios sets the scale: 50/400 = 0.125 and 50/200 = 0.25, so 0.25
        // gives 100×50 and the width overhangs.
        QTest::newRow("wide into square") << QSize(400, 200) << QSize(50, 50) << QSize(100, 50);
        // Here the width decides: 100/300 is more than 50/900, and a third of 900 gives the height
        // of 300.
        QTest::newRow("tall into wide") << QSize(300, 900) << QSize(100, 50) << QSize(100, 300);
        // The ratio would be 3, but the scale stops at 1.
        QTest::newRow("never enlarged") << QSize(100, 100) << QSize(300, 300) << QSize(100, 100);
        // A default QSize is invalid and means that there is no area to fit, so the source size
        // stays.
        QTest::newRow("no fill size") << QSize(100, 100) << QSize() << QSize(100, 100);
        // The scale is 101/1000 = 0.101, and 333 × 0.101 = 33.63 comes out as 34.
        QTest::newRow("rounding up covers") << QSize(1000, 333) << QSize(101, 10) << QSize(101, 34);
    }
    void coverSize()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, fill);
        QFETCH(QSize, expected);
        QCOMPARE(ImageLoader::coverSize(source, fill), expected);
    }

private:
    // One folder for the whole class. The loaders of different tests use different subfolders, so
    // no entry left by one test can answer another.
    QTemporaryDir m_cache;
    std::unique_ptr<PictureHttpServer> m_server;
};

LUMORA_TEST_MAIN(ImageLoaderTest)
#include "tst_imageloader.moc"
