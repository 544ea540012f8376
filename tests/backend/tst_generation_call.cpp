// The generation call's pure parts: the payload of every request case, the reply's strict Base64,
// the error table and the picture preparation.
#include "CallableErrors.h"
#include "ExifJpeg.h"
#include "GenerationRequest.h"
#include "SyncWait.h"
#include "TestMain.h"
#include "TestPaths.h"
#include "UploadEncoding.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>

namespace {
// The payload rows expect nothing but the id from this template. The other fields are filled so
// that a leak into the payload would break the comparison.
Template makeTemplate()
{
    Template t;
    t.id = QStringLiteral("t-42");
    t.prompt = QStringLiteral("Make {text} shine");     // never sent
    t.aspectRatio = QStringLiteral("3:4");              // never sent
    t.kind = Template::Kind::Upscale;                   // does not change the mode
    return t;
}

Picture solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return Picture::fromImage(image);
}

QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// Four coloured quadrants, so a turn shows where each corner went.
QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    // The right and lower parts take what the halves leave over: a width of 5 splits into 2 and 3.
    // The image starts uninitialised, so an uncovered strip would hold arbitrary pixels.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    return image;
}

// JPEG changes colours slightly, so each channel may be off by up to 39. The quadrant colours
// differ from one another by 255 in at least one channel and cannot be confused.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}
}

// Qt Test stores row values as meta types, and these declarations let requests and pictures be
// used as columns.
Q_DECLARE_METATYPE(GenerationRequest)
Q_DECLARE_METATYPE(Picture)

class TestGenerationCall : public QObject {
    Q_OBJECT
private slots:
    void payload_data()
    {
        QTest::addColumn<GenerationRequest>("request");
        QTest::addColumn<QJsonObject>("expected");
        // Only the number of pictures matters to these rows. The test body makes the image bytes
        // itself, so nothing is encoded here.
        const Picture a = solid(4, 4, Qt::red);
        const Picture b = solid(8, 8, Qt::blue);
        // Images below are the bytes "A" and "B" (QUE= and Qg==) standing in for the prepared JPEGs.
        QTest::newRow("template, empty text, no option")
            << GenerationRequest::fromTemplate(makeTemplate(), {a, b}, std::nullopt, QString())
            << object(R"({"deviceId":"DEV","mode":"template","images":["QQ==","Qg=="],"templateId":"t-42","text":""})");
        // An option that was not given leaves the key out, as in the row above, while an empty one
        // is sent as "". The text is always sent for a template, with a null string becoming "".
        QTest::newRow("template, option given as empty text")
            << GenerationRequest::fromTemplate(makeTemplate(), {a}, QString(""), QString())
            << object(R"({"deviceId":"DEV","mode":"template","images":["QQ=="],"templateId":"t-42","option":"","text":""})");
        QTest::newRow("template, option and text")
            << GenerationRequest::fromTemplate(makeTemplate(), {a}, QStringLiteral("Gold"), QStringLiteral("my dog"))
            << object(R"({"deviceId":"DEV","mode":"template","images":["QQ=="],"templateId":"t-42","option":"Gold","text":"my dog"})");
        // No pictures still means an images key with an empty list, not a missing key.
        QTest::newRow("text to image")
            << GenerationRequest::textToImage(QStringLiteral("a red fox"), QStringLiteral("16:9"))
            << object(R"({"deviceId":"DEV","mode":"text","images":[],"prompt":"a red fox","aspectRatio":"16:9"})");
        QTest::newRow("text to image with empty prompt")
            << GenerationRequest::textToImage(QString(), QStringLiteral("1:1"))
            << object(R"({"deviceId":"DEV","mode":"text","images":[],"prompt":"","aspectRatio":"1:1"})");
        QTest::newRow("restyle") << GenerationRequest::restyle(a, QStringLiteral("oil painting"))
                                 << object(R"({"deviceId":"DEV","mode":"restyle","images":["QQ=="],"prompt":"oil painting"})");
        QTest::newRow("face swap") << GenerationRequest::faceSwap(a, b)
                                   << object(R"({"deviceId":"DEV","mode":"faceSwap","images":["QQ==","Qg=="]})");
        // Enhancing is sent under the mode name upscale. A template whose kind is Upscale keeps
        // the mode template, as the first rows show.
        QTest::newRow("enhance") << GenerationRequest::enhance(a)
                                 << object(R"({"deviceId":"DEV","mode":"upscale","images":["QQ=="]})");
    }
    void payload()
    {
        QFETCH(GenerationRequest, request);
        QFETCH(QJsonObject, expected);
        QList<QByteArray> images;
        // One byte per picture, numbered by position: the first gets "A", sent as QQ==, and the
        // second "B", sent as Qg==.
        for (qsizetype i = 0; i < request.pictures().size(); ++i)
            images << QByteArray(1, char('A' + i));
        // Objects compare equal only if they have the same keys and values, so a key that should
        // have been left out fails the row just as a missing one does.
        QCOMPARE(buildGeneratePayload(request, QStringLiteral("DEV"), images), expected);
    }

    void faceSwapSendsTargetFirst()
    {
        // The payload test names its bytes by position and would not notice swapped pictures. This
        // one compares the pictures themselves, made different in size and colour for that
        // purpose.
        const Picture target = solid(10, 10, Qt::red);
        const Picture face = solid(20, 20, Qt::blue);
        QCOMPARE(GenerationRequest::faceSwap(target, face).pictures(), (QList<Picture>{target, face}));
    }

    void unencodablePictureIsAnEmptyText()
    {
        const auto request = GenerationRequest::enhance(Picture::fromEncoded("not a picture"));
        const QByteArray prepared = encodeForUpload(request.pictures().first(), 1536);
        QVERIFY(prepared.isEmpty());
        // A picture that could not be prepared keeps its place in the list as an empty text.
        // Dropping it would shift the pictures after it and change the count.
        const QJsonObject payload = buildGeneratePayload(request, QStringLiteral("DEV"), {prepared});
        QCOMPARE(payload.value("images").toArray(), QJsonArray{QString("")});
    }

    void reply_data()
    {
        QTest::addColumn<QJsonObject>("result");
        QTest::addColumn<QByteArray>("bytes"); // empty: invalid reply
        // Five bytes take eight characters with one fill sign. The next row has three bytes, which
        // fit four characters exactly and need none.
        QTest::newRow("valid, other keys ignored") << object(R"({"image":"aGVsbG8=","seed":4})") << QByteArray("hello");
        QTest::newRow("no padding needed") << object(R"({"image":"aGVs"})") << QByteArray("hel");
        QTest::newRow("empty map") << QJsonObject() << QByteArray();
        QTest::newRow("no image") << object(R"({"picture":"aGVsbG8="})") << QByteArray();
        QTest::newRow("image not text") << object(R"({"image":42})") << QByteArray();
        // The raw string hands the \n to the JSON parser, which turns it into a real line break.
        // Qt's default Base64 decoding skips such characters, so the rejection needs a strict mode
        // or a check.
        QTest::newRow("line break inside") << object(R"({"image":"aGVs\nbG8="})") << QByteArray();
        QTest::newRow("trailing line break") << object(R"({"image":"aGVsbG8=\n"})") << QByteArray();
        QTest::newRow("space inside") << object(R"({"image":"aGVs bG8="})") << QByteArray();
        // Seven characters are not a multiple of four. The bytes could still be worked out, but
        // the strict form refuses the text.
        QTest::newRow("missing padding") << object(R"({"image":"aGVsbG8"})") << QByteArray();
        // Four characters are a proper length, so only the - and _ can be the reason for refusing
        // it.
        QTest::newRow("url-safe alphabet") << object(R"({"image":"-_-_"})") << QByteArray();
        // The length of eight is right and the end is well formed; it is the fill sign in third
        // place that makes this invalid.
        QTest::newRow("fill in the middle") << object(R"({"image":"aG=sbG8="})") << QByteArray();
        // One character carries 6 bits, too few for a byte, so at most two fill signs can be
        // valid.
        QTest::newRow("too much fill") << object(R"({"image":"a==="})") << QByteArray();
        // Empty text is valid Base64 for zero bytes, but a reply without a picture is no use and
        // counts as invalid. This also lets an empty expected value mean failure in this table.
        QTest::newRow("nothing encoded") << object(R"({"image":""})") << QByteArray();
    }
    void reply()
    {
        QFETCH(QJsonObject, result);
        QFETCH(QByteArray, bytes);
        const auto decoded = decodeGenerateReply(result);
        QCOMPARE(decoded.has_value(), !bytes.isEmpty());
        if (decoded)
            QCOMPARE(*decoded, bytes);
    }

    // `retry`: whether the failure dialog offers Try Again (a retry can get past it).
    void errorMapping_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("retry");
        // The match is exact. This spelling is replaced by a fixed text, while the lower-case one
        // in the next row is shown as it came.
        QTest::newRow("safety blocked") << 9 << "SAFETY_BLOCKED" << false << BackendError::safetyBlockedText() << false;
        QTest::newRow("safety blocked, other case") << 9 << "safety_blocked" << false << "safety_blocked" << false;
        QTest::newRow("other failed precondition") << 9 << "No face found" << false << "No face found" << false;
        // The server's own message is never shown for this code; the user gets the fixed text and
        // may try again.
        QTest::newRow("internal, whatever the message") << 13 << "boom" << false << BackendError::internalText() << true;
        // Code 14 normally allows a retry, but this exact message turns it into maintenance, which
        // does not. One trailing space, as in the next row, makes it an ordinary unavailable error
        // again, shown unchanged and with a retry.
        QTest::newRow("maintenance") << 14 << "MAINTENANCE" << true << BackendError::maintenanceText() << false;
        QTest::newRow("maintenance with a space") << 14 << "MAINTENANCE " << false << "MAINTENANCE " << true;
        QTest::newRow("other unavailable") << 14 << "Try later" << false << "Try later" << true;
        QTest::newRow("time-out") << 4 << "The first call of this request is still running." << false << "The first call of this request is still running." << true;
        QTest::newRow("invalid argument") << 3 << "Too many images" << false << "Too many images" << false;
        QTest::newRow("template gone") << 5 << "This template is no longer available." << false << "This template is no longer available." << false;
        // This row and the next share code 8 but differ in whether a retry is offered, so the
        // message has to decide. A daily limit will not pass by trying again, a busy server may.
        QTest::newRow("quota") << 8 << "Daily limit reached" << false << "Daily limit reached" << false;
        QTest::newRow("server busy") << 8 << "The server is busy. Please try again in a minute." << false << "The server is busy. Please try again in a minute." << true;
        QTest::newRow("unauthenticated") << 16 << "Unauthenticated" << false << "Unauthenticated" << false;
        // An unknown code keeps its message and offers no retry.
        QTest::newRow("code outside the table") << 99 << "odd" << false << "odd" << false;
    }
    void errorMapping()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(bool, maintenance);
        QFETCH(QString, description);
        QFETCH(bool, retry);
        const BackendError error = mapCallableError(code, message);
        QCOMPARE(error.kind() == BackendError::Kind::Maintenance, maintenance);
        QCOMPARE(error.description(), description);
        // Code that catches the error as a plain exception must see the same text, encoded as
        // UTF-8.
        QCOMPARE(QString::fromUtf8(error.what()), description);
        QCOMPARE(error.retryable(), retry);
    }

    void maintenanceText()
    {
        // The table above compares against maintenanceText() itself and would follow any change of
        // wording. The literal here pins the actual sentence.
        QCOMPARE(BackendError::maintenance().description(),
                 QStringLiteral("Lumora is being updated. Please try again in a few minutes."));
    }

    void uploadSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("sent");
        // The longer side comes down to 1536 and the other follows in proportion: 3024 * 1536 /
        // 4032 = 1152.
        QTest::newRow("landscape camera") << QSize(4032, 3024) << QSize(1536, 1152);
        QTest::newRow("portrait camera") << QSize(3024, 4032) << QSize(1152, 1536);
        QTest::newRow("3000 x 2000") << QSize(3000, 2000) << QSize(1536, 1024);
        QTest::newRow("small stays") << QSize(1000, 800) << QSize(1000, 800);
        QTest::newRow("exactly the limit") << QSize(1536, 400) << QSize(1536, 400);
        // Halving 1001 gives 500.5, which must become 501. Cutting off the fraction would give
        // 500.
        QTest::newRow("half rounds away from zero") << QSize(3072, 1001) << QSize(1536, 501);
        // In proportion the short side would be 3 * 1536 / 20000, about 0.23, which rounds to 0.
        // An image needs at least one pixel each way, so 1 is the floor.
        QTest::newRow("thin strip keeps a pixel") << QSize(20000, 3) << QSize(1536, 1);
    }
    void uploadSizes()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, sent);
        QCOMPARE(uploadSize(size, 1536), sent);
    }

    void cameraPhotoIsTurnedUprightAndScaled()
    {
        // Stored landscape with orientation 6: the viewer turns it 90° clockwise, so the stored
        // bottom-left (blue) corner ends up top-left.
        const Picture photo = Picture::fromEncoded(exifjpeg::encode(quadrants(4032, 3024), 6));
        // The size already counts the turn: 4032 x 3024 is stored, but the picture reports its
        // sides swapped. The limit is applied to these upright sides.
        QCOMPARE(photo.size(), QSize(3024, 4032));
        // Goes through the asynchronous version, while the other tests call encodeForUpload
        // directly.
        const QByteArray prepared = syncWait(encodeForUploadAsync(photo, 1536));
        QImage sent;
        QVERIFY(sent.loadFromData(prepared, "JPEG"));
        QCOMPARE(sent.size(), QSize(1152, 1536));
        // Samples lie about 50 pixels in from the corners, well clear of the quadrant borders. The
        // clockwise turn takes stored top-left (red) to the top right and bottom-right (yellow) to
        // the bottom left.
        QVERIFY(near(sent.pixelColor(50, 50), Qt::blue));
        QVERIFY(near(sent.pixelColor(1100, 50), Qt::red));
        QVERIFY(near(sent.pixelColor(50, 1500), Qt::yellow));
    }

    // Every EXIF orientation, reduced by a factor the DCT scale cannot give alone, beside Qt's own
    // upright decode scaled the same way.
    void orientationsMatchQtsUprightDecode_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("maxSide");
        QTest::addColumn<bool>("gray");
        // A JPEG decoder can shrink by eighths while decoding: 800 becomes 400 at 4/8 or 500 at
        // 5/8. A limit of 450 lies between them, so a resampling step is needed as well.
        for (int orientation = 1; orientation <= 8; ++orientation)
            QTest::addRow("orientation %d", orientation) << orientation << 450 << false;
        // The smallest scale, 1/8, turns 800 into 100, and getting from there to 40 is the
        // remaining factor of 2.5. For 16 in the next row it is a little over 6.
        QTest::newRow("reduced 2.5x past the DCT scale, turned") << 6 << 40 << false;
        QTest::newRow("reduced 6x past the DCT scale, mirrored") << 7 << 16 << false;
        QTest::newRow("grayscale") << 8 << 450 << true;
        // 500 is exactly 5/8 of 800, and 375 exactly 5/8 of 600, so decoding alone reaches the
        // final size.
        QTest::newRow("exact DCT scale, nothing to resample") << 3 << 500 << false;
    }
    void orientationsMatchQtsUprightDecode()
    {
        QFETCH(int, orientation);
        QFETCH(int, maxSide);
        QFETCH(bool, gray);
        QImage stored = quadrants(800, 600);
        // The temporary painter is destroyed at the end of this statement, so painting has
        // finished before the image is converted or encoded.
        QPainter(&stored).fillRect(100, 50, 120, 60, Qt::white); // breaks the quadrants' symmetry
        if (gray)
            stored = stored.convertToFormat(QImage::Format_Grayscale8);
        const QByteArray jpeg = exifjpeg::encode(stored, orientation);

        // QBuffer accepts only a non-const pointer, but the reader does nothing except read. It
        // also opens the buffer itself when it is not open yet.
        QBuffer buffer(const_cast<QByteArray *>(&jpeg));
        QImageReader reader(&buffer);
        // Off by default; without it the reference would stay as stored and differ for each
        // orientation but 1.
        reader.setAutoTransform(true);
        const QImage upright = reader.read().convertToFormat(QImage::Format_RGB32);
        // Taken from the upright image, since orientations 5 to 8 swap the sides: 600 x 800 with a
        // limit of 450 gives 338 x 450, with 337.5 rounded up.
        const QSize size = uploadSize(upright.size(), maxSide);
        // Through JPEG at the same quality as well: at 16 x 12 chroma subsampling alone moves colours a lot.
        QByteArray reference;
        QBuffer referenceBuffer(&reference);
        referenceBuffer.open(QIODevice::WriteOnly);
        // The aspect ratio is ignored because the size is already rounded. Keeping it could let Qt
        // choose a side one pixel different and break the pixel comparison.
        QVERIFY(upright.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(&referenceBuffer, "JPEG", 88));
        const QImage expected = QImage::fromData(reference, "JPEG").convertToFormat(QImage::Format_RGB32);

        QImage sent;
        QVERIFY(sent.loadFromData(encodeForUpload(Picture::fromEncoded(jpeg), maxSide), "JPEG"));
        // Must hold before the loop, which reads the same coordinates from both images.
        QCOMPARE(sent.size(), size);
        // A grayscale picture must stay gray and a coloured one must keep its colours. The
        // conversion below then gives both images the same pixel format.
        QCOMPARE(sent.isGrayscale(), gray);
        sent = sent.convertToFormat(QImage::Format_RGB32);
        double difference = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = sent.pixel(x, y), b = expected.pixel(x, y);
                difference += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
            }
        // Mean difference per channel; a misplaced corner or a shifted resample gives tens.
        difference /= 3.0 * size.width() * size.height();
        // The bound is 5 of 255 levels on average. The smallest case, 12 x 16, has 576 channel
        // values, so its differences may add up to just under 2880. The measured mean is printed
        // on failure.
        QVERIFY2(difference < 5.0, qPrintable(QString::number(difference)));
    }

    void turnedJpegFile()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("photo.jpg")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(exifjpeg::encode(quadrants(2000, 1000), 8));
        // Closing writes out buffered data. The picture is read back by name below and could
        // otherwise find an incomplete file.
        file.close();
        QImage sent;
        QVERIFY(sent.loadFromData(encodeForUpload(Picture::fromFile(file.fileName()), 1536), "JPEG"));
        // Orientation 8 stands the 2000 x 1000 picture upright as 1000 x 2000, and 1000 * 1536 /
        // 2000 = 768.
        QCOMPARE(sent.size(), QSize(768, 1536));
        QVERIFY(near(sent.pixelColor(50, 50), Qt::green)); // orientation 8: stored top-right goes top-left
        QVERIFY(near(sent.pixelColor(50, 1500), Qt::red));
    }

    void sources_data()
    {
        QTest::addColumn<Picture>("picture");
        QTest::addColumn<QSize>("sent");
        QTest::newRow("png file, not enlarged") << Picture::fromFile(testpaths::fixture("coffee.png")) << QSize(600, 400);
        QTest::newRow("upright jpeg bytes") << Picture::fromEncoded(exifjpeg::encode(quadrants(3000, 2000), 1))
                                            << QSize(1536, 1024);
        QImage hiDpi = quadrants(4000, 2000);
        // The ratio changes only the size in points, not the pixels. Both 4000 x 2000 pixels and
        // 2000 x 1000 points exceed the limit and come to 1536 x 768.
        hiDpi.setDevicePixelRatio(2.0); // 2000 x 1000 points
        QTest::newRow("decoded image sized in points") << Picture::fromImage(hiDpi) << QSize(1536, 768);
        QTest::newRow("decoded small image") << Picture::fromImage(quadrants(300, 200)) << QSize(300, 200);
    }
    void sources()
    {
        QFETCH(Picture, picture);
        QFETCH(QSize, sent);
        QImage decoded;
        // Naming the format makes the load fail for anything but JPEG, so the PNG and the decoded
        // images must have been converted too.
        QVERIFY(decoded.loadFromData(encodeForUpload(picture, 1536), "JPEG"));
        QCOMPARE(decoded.size(), sent);
    }

    void unreadablePictures_data()
    {
        QTest::addColumn<Picture>("picture");
        QTest::newRow("missing file") << Picture::fromFile(QStringLiteral("/nonexistent/photo.jpg"));
        // The first 20 bytes still begin like a JPEG but hold no picture data, so the failure
        // comes later than a check of the file type.
        QTest::newRow("truncated jpeg") << Picture::fromEncoded(exifjpeg::encode(quadrants(64, 64), 1).left(20));
        QTest::newRow("null") << Picture();
    }
    void unreadablePictures()
    {
        QFETCH(Picture, picture);
        // Failure shows as an empty result, not as an exception. The payload then sends it as an
        // empty text.
        QVERIFY(encodeForUpload(picture, 1536).isEmpty());
    }
};

LUMORA_TEST_MAIN(TestGenerationCall)
#include "tst_generation_call.moc"
