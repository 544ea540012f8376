// RemoteImage: transparent until loaded, aspect fill with rounded clipping, the old picture kept
// while a new URL loads, and the load cancelled when the item goes away.
#include "ConsoleLines.h"
#include "PictureHttpServer.h"
#include "RemoteImage.h"
#include "TestMain.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {
std::unique_ptr<RemoteImage> makeItem(const QUrl &url, QSizeF size)
{
    auto item = std::make_unique<RemoteImage>();
    QQmlParserStatus *status = item.get(); // as the QML engine drives it
    status->classBegin();
    item->setSize(size);
    item->setUrl(url);
    status->componentComplete();
    return item;
}

QImage render(RemoteImage &item)
{
    QImage canvas(item.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    item.paint(&painter);
    return canvas;
}
}

class RemoteImageTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_server = std::make_unique<PictureHttpServer>(); }
    void cleanup() { m_server.reset(); }

    void transparentUntilLoadedThenFillsAndCentres()
    {
        auto item = makeItem(m_server->url(QStringLiteral("/wide.png")), QSizeF(100, 100));
        QVERIFY(!item->isLoaded());
        QCOMPARE(render(*item).pixelColor(50, 50).alpha(), 0);
        QTRY_VERIFY(item->isLoaded());
        // Decoded for the area: a 2:1 picture covering 100×100 needs 200×100.
        QCOMPARE(item->imageSize(), QSize(200, 100));
        // Scaled to fill and centred: the middle of the 2:1 picture is cut out, red left, blue right.
        const QImage shown = render(*item);
        QCOMPARE(shown.pixelColor(10, 50), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(90, 50), QColor(Qt::blue));
        QCOMPARE(shown.pixelColor(0, 0).alpha(), 255);
    }

    void radiusClipsTheCorners()
    {
        auto item = makeItem(m_server->url(QStringLiteral("/wide.png")), QSizeF(100, 100));
        item->setRadius(30);
        QTRY_VERIFY(item->isLoaded());
        const QImage shown = render(*item);
        QCOMPARE(shown.pixelColor(1, 1).alpha(), 0);
        QCOMPARE(shown.pixelColor(98, 98).alpha(), 0);
        QCOMPARE(shown.pixelColor(50, 2).alpha(), 255);
    }

    void oldPictureStaysWhileTheNewUrlLoads()
    {
        auto item = makeItem(m_server->url(QStringLiteral("/other.png")), QSizeF(60, 60));
        QTRY_VERIFY(item->isLoaded());
        const qint64 first = item->image().cacheKey();
        item->setUrl(m_server->url(QStringLiteral("/slow.png")));
        QTRY_VERIFY(item->isLoading());
        QCOMPARE(item->image().cacheKey(), first);
        QTRY_VERIFY_WITH_TIMEOUT(!item->isLoading(), 10000);
        QVERIFY(item->isLoaded());
        QCOMPARE(item->imageSize(), QSize(120, 60));
    }

    void failedNewUrlLeavesNothing()
    {
        auto item = makeItem(m_server->url(QStringLiteral("/other.png")), QSizeF(60, 60));
        QTRY_VERIFY(item->isLoaded());
        QTest::ignoreMessage(QtInfoMsg, "ImageLoader: unexpected response for text.txt");
        item->setUrl(m_server->url(QStringLiteral("/text.txt")));
        QTRY_VERIFY(!item->isLoaded());
        QVERIFY(!item->isLoading());
    }

    void destroyedItemCancelsItsLoad()
    {
        m_server->slowDelayMs = 2000;
        auto item = makeItem(m_server->url(QStringLiteral("/slow.png?destroyed")), QSizeF(60, 60));
        QTRY_COMPARE(m_server->hits(QStringLiteral("/slow.png")), 1);
        QCOMPARE(RemoteImage::loadsInFlight(), 1);
        ConsoleLines console;
        item.reset();
        QCOMPARE(RemoteImage::loadsInFlight(), 0);
        // The abort shows as the loader's failure line, long before the server would answer.
        QTRY_COMPARE(console.lines(), QStringList{QStringLiteral("ImageLoader: slow.png failed: Operation canceled")});
    }

private:
    std::unique_ptr<PictureHttpServer> m_server;
};

LUMORA_TEST_MAIN(RemoteImageTest)
#include "tst_remoteimage.moc"
