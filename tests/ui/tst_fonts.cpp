// The bundled typefaces: every text weight the app uses resolves to the text family at that weight,
// and the icon font serves every size from one opened face per thread.
#include "Fonts.h"
#include "TestMain.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QTextLayout>
#include <QRawFont>
#include <QTest>
#include <QThread>

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    // Text asks for these weights and gets them in the text family, from the bundled files or the
    // system's own copy of them.
    void everyTextWeightResolves_data()
    {
        QTest::addColumn<int>("weight");
        for (int weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold, QFont::ExtraBold})
            QTest::newRow(qPrintable(QString::number(weight))) << weight;
    }
    void everyTextWeightResolves()
    {
        QFETCH(int, weight);
        ui::installFonts();
        QFont font(QString::fromLatin1(ui::textFamily));
        font.setPixelSize(17);
        font.setWeight(QFont::Weight(weight));
        const QFontInfo info(font);
        QCOMPARE(info.family(), QString::fromLatin1(ui::textFamily));
        QCOMPARE(int(info.weight()), weight);
        QVERIFY(!info.italic());
    }

    // Arabic and Japanese runs of a text set in the text family are drawn with the script's own
    // family (not whatever the system offers first), Latin runs of the same line stay in the text
    // family.
    void scriptsDrawWithTheirFamily_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("families");
        QTest::newRow("Latin") << QStringLiteral("Face Swap") << QStringList{ui::textFamily};
        QTest::newRow("Arabic") << QStringLiteral("تبديل الوجه") << QStringList{ui::arabicFamily};
        QTest::newRow("Japanese") << QStringLiteral("顔入れ替え") << QStringList{ui::japaneseFamily};
        QTest::newRow("Arabic with a Latin name")
            << QStringLiteral("حُفظت Polaroid Moment") << QStringList{ui::arabicFamily, ui::textFamily};
        QTest::newRow("Japanese with a Latin name")
            << QStringLiteral("LinkedIn 向け") << QStringList{ui::textFamily, ui::japaneseFamily};
    }
    void scriptsDrawWithTheirFamily()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, families);
        ui::installFonts();
        QFont font(QString::fromLatin1(ui::textFamily));
        font.setPixelSize(17);
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList used;
        for (const QGlyphRun &run : layout.glyphRuns()) {
            const QString family = run.rawFont().familyName();
            if (!used.contains(family))
                used.append(family);
        }
        // Spaces between words may come from the text family.
        for (const QString &family : std::as_const(families))
            QVERIFY2(used.contains(family), qPrintable(used.join(QStringLiteral(", "))));
        for (const QString &family : std::as_const(used))
            QVERIFY2(families.contains(family) || family == QLatin1String(ui::textFamily),
                     qPrintable(used.join(QStringLiteral(", "))));
    }

    // Japanese has no spaces: a sentence still wraps to the width, between characters.
    void japaneseWrapsWithoutSpaces()
    {
        ui::installFonts();
        QFont font(QString::fromLatin1(ui::textFamily));
        font.setPixelSize(17);
        QTextLayout layout(QStringLiteral("写真を撮るには設定でカメラへのアクセスを許可するか、ライブラリから写真を選んでください。"), font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(120);
        layout.endLayout();
        QVERIFY(layout.lineCount() >= 4);
        for (int i = 0; i < layout.lineCount(); ++i)
            QVERIFY2(layout.lineAt(i).naturalTextWidth() <= 120, qPrintable(QString::number(i)));
    }

    // The icon font at two sizes scales one face; a thread that used it ends cleanly (its copy goes
    // before Qt's own per-thread font data), and the next thread opens its own.
    void iconFontAtEverySize()
    {
        const QString home = QStringLiteral("\ue88a");
        qreal workerAdvance = 0;
        QThread *worker = QThread::create([&] {
            const QRawFont font = ui::iconFont(12);
            const QList<quint32> glyphs = font.glyphIndexesForString(home);
            if (font.isValid() && glyphs.size() == 1 && glyphs.first() != 0)
                workerAdvance = font.advancesForGlyphIndexes(glyphs).first().x();
        });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        QVERIFY(workerAdvance > 0);

        const QRawFont large = ui::iconFont(48);
        QVERIFY(large.isValid());
        QCOMPARE(large.pixelSize(), 48.0);
        const QList<quint32> glyphs = large.glyphIndexesForString(home);
        QCOMPARE(glyphs.size(), 1);
        QVERIFY(glyphs.first() != 0);
        QCOMPARE(large.advancesForGlyphIndexes(glyphs).first().x(), workerAdvance * 4);
        QCOMPARE(ui::iconFont(12).advancesForGlyphIndexes(glyphs).first().x(), workerAdvance);
    }
};

LUMORA_TEST_MAIN(FontsTest)
#include "tst_fonts.moc"
