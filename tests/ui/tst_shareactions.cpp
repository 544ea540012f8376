// The desktop share sheet's actions on real files: save a picture under a new name (bytes kept
// when the format stays, re-encoded when it changes), copy pictures and texts to the clipboard.
#include "ShareActions.h"
#include "TestMain.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

// The rows and the clipboard test share the PNG that initTestCase writes into a temporary
// directory, which lives as long as the test object. Expected values such as the picture's size
// are tied to that PNG.
class ShareActionsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The clipboard test expects this 64 by 48 size back.
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 90));
        m_png = m_dir.filePath(QStringLiteral("creation.png"));
        QVERIFY(picture.save(m_png, "PNG"));
    }

    void saveAs_data()
    {
        QTest::addColumn<QVariantList>("items");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QByteArray>("format");
        QImage inMemory(30, 20, QImage::Format_ARGB32);
        inMemory.fill(Qt::blue);
        const QUrl file = QUrl::fromLocalFile(m_png);
        // Each row has its own target name because the rows share one output directory: a file
        // left by an earlier row would upset the exists check.
        QTest::newRow("same format keeps the bytes") << QVariantList{file} << "copy.png" << true << QByteArray("png");
        QTest::newRow("other format re-encodes") << QVariantList{file} << "copy.jpg" << true << QByteArray("jpeg");
        // Without a suffix the reader can tell the format only from the contents.
        QTest::newRow("no suffix is PNG") << QVariantList{file} << "copy" << true << QByteArray("png");
        QTest::newRow("picture in memory") << QVariantList{QVariant::fromValue(inMemory)} << "memory.png" << true << QByteArray("png");
        // The text comes first, so looking at the first item alone would not find the picture.
        QTest::newRow("first picture among texts") << QVariantList{QStringLiteral("caption"), file} << "mixed.png" << true << QByteArray("png");
        QTest::newRow("only text") << QVariantList{QStringLiteral("caption")} << "text.png" << false << QByteArray();
        QTest::newRow("missing file") << QVariantList{QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("gone.png")))} << "gone-copy.png" << false << QByteArray();
    }
    void saveAs()
    {
        QFETCH(QVariantList, items);
        QFETCH(QString, target);
        QFETCH(bool, saved);
        QFETCH(QByteArray, format);
        ShareActions actions;
        const QString path = m_dir.filePath(QStringLiteral("out/") + target);
        QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
        QCOMPARE(actions.saveAs(items, QUrl::fromLocalFile(path)), saved);
        // Checked for the failing rows too: a save that reports false must leave no file at the
        // target.
        QCOMPARE(QFile::exists(path), saved);
        if (!saved)
            return;
        QCOMPARE(QImageReader(path).format(), format);
        // The format check alone would also pass for a PNG that was decoded and encoded again;
        // only equal bytes show that the contents were kept.
        if (QTest::currentDataTag() == QByteArray("same format keeps the bytes")) {
            QFile a(m_png), b(path);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QCOMPARE(b.readAll(), a.readAll());
        }
    }

    void saveAsRefusesNonLocalTargets()
    {
        ShareActions actions;
        // The source is the same valid file the other tests save, so the target alone accounts for
        // the refusal.
        QVERIFY(!actions.saveAs({QUrl::fromLocalFile(m_png)}, QUrl(QStringLiteral("https://example.com/x.png"))));
    }

    void copyPutsPictureFilesAndTextOnTheClipboard()
    {
        ShareActions actions;
        QVERIFY(actions.copy({QUrl::fromLocalFile(m_png), QStringLiteral("Made with Lumora"),
                              QUrl(QStringLiteral("https://lumora.example/t/anime"))}));
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        QVERIFY(mime->hasImage());
        QCOMPARE(qvariant_cast<QImage>(mime->imageData()).size(), QSize(64, 48));
        // Only the local file is in the URL list. The web link is expected in the text instead, on
        // its own line after the caption.
        QCOMPARE(mime->urls(), QList<QUrl>{QUrl::fromLocalFile(m_png)});
        QCOMPARE(mime->text(), QStringLiteral("Made with Lumora\nhttps://lumora.example/t/anime"));
    }

    void copyWithNothingToCopy()
    {
        ShareActions actions;
        QVERIFY(!actions.copy({}));
        // An empty text counts as nothing, so a list with one item can fail just as the empty list
        // does.
        QVERIFY(!actions.copy({QString()}));
    }

private:
    QTemporaryDir m_dir;
    QString m_png;
};

LUMORA_TEST_MAIN(ShareActionsTest)
#include "tst_shareactions.moc"
