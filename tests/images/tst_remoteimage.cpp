// RemoteImage: transparent until loaded, aspect fill with rounded clipping, the old picture kept
// while a new URL loads, and the load cancelled when the item goes away. Shown in a real window,
// so what is checked is what the scene graph draws.
#include "ConsoleLines.h"
#include "PictureHttpServer.h"
#include "PictureNodes.h"
#include "RemoteImage.h"
#include "TestMain.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {
// What shows through where the item draws nothing.
const QColor kBackground(0, 255, 0);
}

class RemoteImageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RemoteImage> makeItem(const QUrl &url, QSizeF size, QPointF at = {})
    {
        auto item = std::make_unique<RemoteImage>();
        QQmlParserStatus *status = item.get(); // as the QML engine drives it
        status->classBegin();
        item->setParentItem(m_window->contentItem());
        item->setPosition(at);
        item->setSize(size);
        item->setUrl(url);
        status->componentComplete();
        return item;
    }

    // The item as the window shows it.
    QImage render(RemoteImage &item)
    {
        const QImage window = m_window->grabWindow();
        const qreal dpr = window.devicePixelRatio();
        const QRect area(QPoint(qRound(item.x() * dpr), qRound(item.y() * dpr)), (item.size() * dpr).toSize());
        return window.copy(area).scaled(item.size().toSize());
    }

private slots:
    void init()
    {
        m_server = std::make_unique<PictureHttpServer>();
        m_window = std::make_unique<QQuickWindow>();
        m_window->setColor(kBackground);
        m_window->resize(240, 120);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        m_window.reset();
        m_server.reset();
    }

    void transparentUntilLoadedThenFillsAndCentres()
    {
        auto item = makeItem(m_server->url(QStringLiteral("/wide.png")), QSizeF(100, 100));
        QVERIFY(!item->isLoaded());
        QCOMPARE(render(*item).pixelColor(50, 50), kBackground);
        QTRY_VERIFY(item->isLoaded());
        // Decoded for the area: a 2:1 picture covering 100×100 needs 200×100.
        QCOMPARE(item->imageSize(), QSize(200, 100));
        // Scaled to fill and centred: the middle of the 2:1 picture is cut out, red left, blue right.
        const QImage shown = render(*item);
        QCOMPARE(shown.pixelColor(10, 50), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(90, 50), QColor(Qt::blue));
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::red));
    }

    void radiusClipsTheCorners()
    {
        auto item = makeItem(m_server->url(QStringLiteral("/wide.png")), QSizeF(100, 100));
        item->setRadius(30);
        QTRY_VERIFY(item->isLoaded());
        const QImage shown = render(*item);
        QCOMPARE(shown.pixelColor(1, 1), kBackground);
        QCOMPARE(shown.pixelColor(98, 98), kBackground);
        // Inside the rounding the picture runs on without a seam between the corners and the rest.
        QCOMPARE(shown.pixelColor(40, 1), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(60, 1), QColor(Qt::blue));
        for (const QPoint p : {QPoint(12, 12), QPoint(29, 30), QPoint(30, 29), QPoint(30, 50), QPoint(10, 50)})
            QCOMPARE(shown.pixelColor(p), QColor(Qt::red));
        for (const QPoint p : {QPoint(87, 87), QPoint(70, 69), QPoint(69, 70), QPoint(90, 50)})
            QCOMPARE(shown.pixelColor(p), QColor(Qt::blue));
    }

    void itemsShowingTheSamePictureShareOneTexture()
    {
        const int before = ui::sharedTextureCount();
        const QUrl url = m_server->url(QStringLiteral("/wide.png"));
        auto first = makeItem(url, QSizeF(100, 100));
        QTRY_VERIFY(first->isLoaded());
        // A second item that comes later, as in a list scrolled on, gets the decoded picture from memory.
        auto second = makeItem(url, QSizeF(100, 100), QPointF(120, 0));
        second->setRadius(20);
        QTRY_VERIFY(second->isLoaded());
        QCOMPARE(first->image().cacheKey(), second->image().cacheKey());
        QCOMPARE(render(*second).pixelColor(90, 50), QColor(Qt::blue));
        QCOMPARE(ui::sharedTextureCount(), before + 1);
        // The texture goes with the last item that shows it.
        first.reset();
        second.reset();
        QTRY_COMPARE(ui::sharedTextureCount(), before);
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
    std::unique_ptr<QQuickWindow> m_window;
};

LUMORA_TEST_MAIN(RemoteImageTest)
#include "tst_remoteimage.moc"
