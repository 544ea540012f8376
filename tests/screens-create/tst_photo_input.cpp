// Photo input and the platform layers behind it: pictures arrive upright and small enough, the
// camera permission flow, and the desktop photo library that never overwrites a picture.
#include "TestMain.h"

#include "../backend/ExifJpeg.h"
#include "CameraPickerPermission.h"
#include "PhotoSlotLoader.h"
#include "TestCameraAccess.h"
#include "platform/PhotoLibrary.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Red top-left quarter on blue, so a turn shows where that corner went.
QImage marked(int width, int height)
{
    // Height and width are halved with integer division, so the red area reaches from pixel (0, 0)
    // to just before the middle on both axes.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

bool isRed(QRgb pixel)
{
    // The limits leave room for JPEG compression, which does not bring back the exact (255, 0, 0)
    // that was drawn.
    return qRed(pixel) > 200 && qBlue(pixel) < 60;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure. The file is closed when `file` goes out of scope, so the
    // bytes are flushed before a caller reads the path.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The tests share one temporary folder that is removed with the object, so each uses its own file
// or folder names inside it. Code that works in the background is awaited with QTRY_COMPARE, which
// keeps the event loop running until the value fits or the time is up.
class PhotoInputTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    // Camera photos are stored sideways with a tag that says how to turn them.
    void decodeAppliesOrientation_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("upright");
        QTest::addColumn<QPoint>("redCorner"); // 0/1 per axis: where the red quarter ends up

        QTest::newRow("upright") << 1 << QSize(400, 300) << QPoint(0, 0);
        QTest::newRow("turned 180") << 3 << QSize(400, 300) << QPoint(1, 1);
        // A quarter turn swaps the sides, so 400x300 becomes 300x400. Turned clockwise, the
        // top-left corner ends up at the top right, (1, 0); turned the other way, it ends up at
        // the bottom left, (0, 1).
        QTest::newRow("turn 90 clockwise") << 6 << QSize(300, 400) << QPoint(1, 0);
        QTest::newRow("turn 90 counter-clockwise") << 8 << QSize(300, 400) << QPoint(0, 1);
    }

    void decodeAppliesOrientation()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, upright);
        QFETCH(QPoint, redCorner);
        const QString path = m_dir.filePath(QStringLiteral("o%1.jpg").arg(orientation));
        QVERIFY(writeFile(path, exifjpeg::encode(marked(400, 300), orientation)));

        const QImage image = PhotoSlotLoader::decode(path);
        QCOMPARE(image.size(), upright);
        // The sample lies four pixels inside the chosen corner: for a width of 400 that is x = 4
        // or x = 395. This is well within the red quarter and away from the picture's edge.
        const int x = redCorner.x() ? image.width() - 5 : 4;
        const int y = redCorner.y() ? image.height() - 5 : 4;
        QVERIFY2(isRed(image.pixel(x, y)), "the tagged turn was not applied");
    }

    // Large photos are decoded straight at the upload size, turned upright first.
    void decodeKeepsAtMostTheUploadSize_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("expected");

        // The longer side is limited to 1536 and the other follows in proportion: 3024 * 1536 /
        // 4032 = 1152.
        QTest::newRow("12 MP camera JPEG") << QSize(4032, 3024) << QByteArray("JPEG") << 1 << QSize(1536, 1152);
        // The limit applies to the upright picture, so the sides come out swapped, 1152x1536.
        QTest::newRow("sideways camera JPEG") << QSize(4032, 3024) << QByteArray("JPEG") << 6 << QSize(1152, 1536);
        // The short side would be 100 * 1536 / 4000 = 38.4 and ends up as 38.
        QTest::newRow("long PNG") << QSize(4000, 100) << QByteArray("PNG") << 1 << QSize(1536, 38);
        QTest::newRow("small photo is not enlarged") << QSize(1000, 800) << QByteArray("JPEG") << 1 << QSize(1000, 800);
    }

    void decodeKeepsAtMostTheUploadSize()
    {
        QFETCH(QSize, stored);
        QFETCH(QByteArray, format);
        QFETCH(int, orientation);
        QFETCH(QSize, expected);
        const QImage source = marked(stored.width(), stored.height());
        QByteArray bytes;
        if (format == "JPEG") {
            bytes = exifjpeg::encode(source, orientation, 80);
        } else {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(source.save(&buffer, format.constData()));
        }
        // A second buffer opened for reading starts at the first byte, and it exercises the decode
        // overload that takes a device instead of a path.
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        const QImage image = PhotoSlotLoader::decode(&device);
        QCOMPARE(image.size(), expected);
        QCOMPARE(image.devicePixelRatio(), 1.0);
    }

    void loaderReportsEachLoad()
    {
        const QString good = m_dir.filePath(QStringLiteral("good.png"));
        QVERIFY(marked(64, 48).save(good));
        const QString bad = m_dir.filePath(QStringLiteral("bad.png"));
        QVERIFY(writeFile(bad, "this is not a picture"));

        PhotoSlotLoader loader;
        QSignalSpy loaded(&loader, &PhotoSlotLoader::loaded);
        QSignalSpy failed(&loader, &PhotoSlotLoader::failed);
        QSignalSpy finished(&loader, &PhotoSlotLoader::finished);
        loader.loadFile(QUrl::fromLocalFile(bad));
        loader.loadFile(QUrl::fromLocalFile(good));
        loader.loadFile(QUrl::fromLocalFile(good)); // the same file twice loads twice
        // The loads run in the background; this is read before the event loop gets a turn, so the
        // three are still pending.
        QCOMPARE(loader.pending(), 3);
        // finished comes after a failure as well as after a success, so it is the signal to wait
        // for. The unreadable file must not stop the two loads queued after it.
        QTRY_COMPARE(finished.count(), 3);
        QCOMPARE(loader.pending(), 0);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(loaded.count(), 2);
        // Both successful loads are of the same file, so the order in which they arrive does not
        // matter.
        QCOMPARE(loaded.at(0).at(0).value<QImage>().size(), QSize(64, 48));

        // A camera frame is scaled down; a capture without a picture empties the slot.
        loaded.clear();
        // The longer side goes from 3000 to 1536, and 2000 * 1536 / 3000 gives 1024.
        loader.loadImage(QVariant::fromValue(marked(3000, 2000)));
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(loaded.at(0).at(0).value<QImage>().size(), QSize(1536, 1024));
        // There is nothing to scale, so the answer comes within the call and no waiting is needed.
        // It is reported through loaded with an invalid value, not through failed.
        loader.loadImage(QVariant());
        QCOMPARE(loaded.count(), 2);
        QVERIFY(!loaded.at(1).at(0).isValid());
    }

    void cameraPermission_data()
    {
        using S = platform::CameraAccess::Status;
        QTest::addColumn<int>("status");
        // What the user would reply if asked. It has an effect only in the rows where the status
        // is not determined yet; the denied and restricted rows set it to true to show that it is
        // not used there.
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("requests");

        QTest::newRow("authorised") << int(S::Authorized) << false << true << 0;
        QTest::newRow("first use, granted") << int(S::NotDetermined) << true << true << 1;
        QTest::newRow("first use, refused") << int(S::NotDetermined) << false << false << 1;
        QTest::newRow("denied: not asked again") << int(S::Denied) << true << false << 0;
        QTest::newRow("restricted") << int(S::Restricted) << true << false << 0;
    }

    void cameraPermission()
    {
        QFETCH(int, status);
        QFETCH(bool, answer);
        QFETCH(bool, opens);
        QFETCH(int, requests);
        platform::TestCameraAccess camera;
        camera.setStatus(platform::CameraAccess::Status(status));
        camera.setAnswer(answer);
        platform::CameraAccess::setShared(&camera);
        // A failing check returns from the function early. The guard still clears the shared
        // pointer then, and since it is declared after `camera` it does so before the camera is
        // destroyed.
        auto restore = qScopeGuard([] { platform::CameraAccess::setShared(nullptr); });

        CameraPickerPermission permission;
        QSignalSpy authorized(&permission, &CameraPickerPermission::authorized);
        QSignalSpy denied(&permission, &CameraPickerPermission::denied);
        permission.check();
        // Waits for exactly one answer of either kind; which one it was is checked next.
        QTRY_COMPARE(authorized.count() + denied.count(), 1);
        QCOMPARE(authorized.count(), opens ? 1 : 0);
        QCOMPARE(camera.requests(), requests);

        // A later tap follows the remembered answer without asking.
        permission.check();
        QTRY_COMPARE(authorized.count() + denied.count(), 2);
        QCOMPARE(authorized.count(), opens ? 2 : 0);
        // The count has not grown: after a first use it stays at 1 whether access was granted or
        // refused.
        QCOMPARE(camera.requests(), requests);
    }

    // The answer to a request may arrive after the slot is gone.
    void permissionAnswerAfterTheSlotIsGone()
    {
        platform::TestCameraAccess camera;
        platform::CameraAccess::setShared(&camera);
        auto restore = qScopeGuard([] { platform::CameraAccess::setShared(nullptr); });
        auto *permission = new CameraPickerPermission;
        permission->check();
        // Deleted before the event loop runs again, so an answer that is delivered through it
        // finds the object gone.
        delete permission;
        // Gives a late answer time to arrive. A callback that still used the deleted object would
        // do so here, inside the test.
        QTest::qWait(50);
        QCOMPARE(camera.requests(), 1);
    }

    void desktopLibraryNeverOverwrites()
    {
        const QString folder = m_dir.filePath(QStringLiteral("Pictures/Lumora"));
        // The folder does not exist yet, so writeInto has to create it with its parent. The
        // extension follows the first bytes of the data: the PNG signature gives .png, the JPEG
        // one .jpg.
        const QString first = platform::DesktopPhotoLibrary::writeInto(folder, "\x89PNG first");
        const QString second = platform::DesktopPhotoLibrary::writeInto(folder, "\x89PNG second");
        QVERIFY(!first.isEmpty());
        QVERIFY(!second.isEmpty());
        QVERIFY(first != second);
        QVERIFY(first.endsWith(QStringLiteral(".png")));
        QVERIFY(platform::DesktopPhotoLibrary::writeInto(folder, "\xFF\xD8\xFF jpeg").endsWith(QStringLiteral(".jpg")));
        QFile a(first);
        QVERIFY(a.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), QByteArray("\x89PNG first"));
        // Two PNG files and one JPEG, each under its own name.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);

        // Nothing to write, or a file where the folder should be: no picture, no crash.
        QVERIFY(platform::DesktopPhotoLibrary::writeInto(folder, QByteArray()).isEmpty());
        const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
        // "blocked" is a regular file, so no folder can be created below it, and the empty path
        // reports the failure.
        QVERIFY(writeFile(blocked, "x"));
        QVERIFY(platform::DesktopPhotoLibrary::writeInto(blocked + QStringLiteral("/Lumora"), "\x89PNG").isEmpty());
    }

    void desktopLibraryAnswersOnItsOwnThread()
    {
        platform::DesktopPhotoLibrary library(m_dir.filePath(QStringLiteral("Own")));
        // The callback may run on another thread than the test, so the flags it sets are atomic.
        QAtomicInt done = 0;
        QAtomicInt ok = 0;
        library.addPicture("\x89PNG data", [&](bool success) {
            // The result is stored before `done`, because the test reads `ok` as soon as it sees
            // `done`. Both are captured by reference, so the test has to wait for the callback
            // before it returns.
            ok = success;
            done = 1;
        });
        QTRY_COMPARE(done.loadRelaxed(), 1);
        QCOMPARE(ok.loadRelaxed(), 1);
        QCOMPARE(QDir(library.folder()).entryList(QDir::Files).size(), 1);
    }
};

LUMORA_TEST_MAIN(PhotoInputTest)
#include "tst_photo_input.moc"
