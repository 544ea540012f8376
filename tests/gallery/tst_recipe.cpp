// The recipe inside a creation's PNG: written, read back, replaced and stripped, on real pictures.
#include "GalleryTestSupport.h"
#include "TestMain.h"
#include "TestPaths.h"

#include "gallery/Recipe.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace gallerytest;

namespace {

gallery::Recipe fullRecipe()
{
    gallery::Recipe r;
    r.title = QStringLiteral("Ölgemälde — \"Abend\" 🌅");
    r.description = QStringLiteral("line one\nline two <b>not markup</b>");
    r.software = QStringLiteral("Lumora 1.0");
    r.created = QDateTime(QDate(2026, 12, 15), QTime(10, 30, 5), Qt::UTC);
    r.mode = QStringLiteral("template");
    r.templateId = QStringLiteral("oil-painting");
    r.option = QStringLiteral("Warm");
    r.text = QStringLiteral("{text} & <script>");
    r.prompt = QStringLiteral("");
    r.aspectRatio = QStringLiteral("3:4");
    r.requestId = QStringLiteral("5a0c1d2e-0000-4000-8000-000000000001");
    return r;
}

// The data of a tEXt chunk.
QByteArray latin1Text(const char *keyword, const char *text)
{
    return QByteArray(keyword) + '\0' + QByteArray(text);
}

// A PNG chunk with a correct CRC, built independently of the code under test.
QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray out(4, '\0');
    qToBigEndian(quint32(data.size()), out.data());
    out += type + data;
    quint32 crc = 0xffffffffu;
    for (char ch : type + data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    QByteArray tail(4, '\0');
    qToBigEndian(crc ^ 0xffffffffu, tail.data());
    return out + tail;
}

// `png` with `extra` inserted right after its header chunk.
QByteArray insertAfterHeader(const QByteArray &png, const QByteArray &extra)
{
    const qsizetype afterHeader = 8 + 8 + 13 + 4;
    return png.left(afterHeader) + extra + png.mid(afterHeader);
}

// The chunk with one byte of its data changed after the CRC was computed.
QByteArray corrupted(QByteArray chunk)
{
    chunk[8] = 'X';
    return chunk;
}

int countOf(const QByteArray &haystack, const QByteArray &needle)
{
    int n = 0;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1))
        ++n;
    return n;
}

}

class RecipeTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::newRow("photo PNG") << readFile(testpaths::fixture("chelsea.png"));
        QTest::newRow("small noise PNG") << encoded(noiseImage(16, 9, 4), "PNG");
        // A picture that already carries a foreign text chunk keeps it.
        QTest::newRow("with a comment") << insertAfterHeader(encoded(noiseImage(8, 8, 5), "PNG"),
                                                             pngChunk("tEXt", latin1Text("Comment", "hello")));
    }

    void roundTrip()
    {
        QFETCH(QByteArray, png);
        const gallery::Recipe recipe = fullRecipe();
        const QByteArray tagged = gallery::withRecipe(png, recipe);
        QVERIFY(tagged != png);
        QCOMPARE(gallery::readRecipe(tagged).value(), recipe);

        // The picture is untouched, and other programs see the standard keywords.
        QImage decoded = QImage::fromData(tagged, "PNG");
        QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), QImage::fromData(png).convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(decoded.text(QStringLiteral("Title")), recipe.title);
        QCOMPARE(decoded.text(QStringLiteral("Creation Time")), QStringLiteral("Tue, 15 Dec 2026 10:30:05 +0000"));

        // Read from a file, as the screens do.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.png"));
        QVERIFY(writeFile(path, tagged));
        QCOMPARE(gallery::readRecipeFile(path).value(), recipe);

        // Writing again replaces, never duplicates.
        gallery::Recipe changed = recipe;
        changed.prompt = QStringLiteral("second");
        const QByteArray retagged = gallery::withRecipe(tagged, changed);
        QCOMPARE(gallery::readRecipe(retagged).value(), changed);
        QCOMPARE(countOf(retagged, "Lumora Recipe"), 1);

        // Stripped: no text chunk at all, the same picture.
        const QByteArray bare = gallery::withoutText(retagged);
        QVERIFY(!gallery::readRecipe(bare));
        QVERIFY(!bare.contains("iTXt") && !bare.contains("tEXt"));
        QCOMPARE(QImage::fromData(bare).convertToFormat(QImage::Format_ARGB32), decoded.convertToFormat(QImage::Format_ARGB32));
    }

    // Bytes that are no intact PNG come back unchanged and carry no recipe.
    void notAPng_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray png = encoded(noiseImage(8, 8, 6), "PNG");
        QTest::newRow("JPEG") << encoded(noiseImage(8, 8, 6), "JPEG");
        QTest::newRow("text") << QByteArray("not a picture");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("signature only") << png.left(8);
        QTest::newRow("cut in the picture data") << png.left(png.size() / 2);
        QTest::newRow("huge chunk length") << png.left(8) + QByteArray("\x7f\xff\xff\xff" "IHDR", 8);
    }

    void notAPng()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(gallery::withRecipe(bytes, fullRecipe()), bytes);
        QCOMPARE(gallery::withoutText(bytes), bytes);
        QVERIFY(!gallery::readRecipe(bytes));
    }

    // Damaged chunks leave their fields empty; nothing throws and the rest is read.
    void damagedChunks_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("mode");
        QTest::newRow("JSON not an object")
            << pngChunk("tEXt", latin1Text("Title", "T")) + pngChunk("tEXt", latin1Text("Lumora Recipe", "[1,2]"))
            << "T" << "";
        QTest::newRow("JSON of wrong types")
            << pngChunk("tEXt", latin1Text("Lumora Recipe", "{\"mode\":7,\"text\":null}")) << "" << "";
        QTest::newRow("bad CRC ignored")
            << corrupted(pngChunk("tEXt", latin1Text("Title", "T")))
                   + pngChunk("tEXt", latin1Text("Lumora Recipe", "{\"mode\":\"text\"}"))
            << "" << "text";
        QTest::newRow("compressed text skipped")
            << pngChunk("zTXt", QByteArray("Title\0\0x", 8)) + pngChunk("tEXt", latin1Text("Lumora Recipe", "{\"mode\":\"text\"}"))
            << "" << "text";
    }

    void damagedChunks()
    {
        QFETCH(QByteArray, extra);
        QFETCH(QString, title);
        QFETCH(QString, mode);
        const QByteArray png = insertAfterHeader(encoded(noiseImage(8, 8, 8), "PNG"), extra);
        QVERIFY(!QImage::fromData(png).isNull());
        const auto recipe = gallery::readRecipe(png);
        QCOMPARE(recipe.value_or(gallery::Recipe()).title, title);
        QCOMPARE(recipe.value_or(gallery::Recipe()).mode, mode);
    }
};

LUMORA_TEST_MAIN(RecipeTest)
#include "tst_recipe.moc"
