// The symbol table: every icon the resource catalog uses has its own glyph, and every glyph in the
// table exists in the bundled icon font.
#include "Fonts.h"
#include "SymbolMap.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QTest>

namespace {
// Every text under a key named "icon", at any depth (plain records or typed document values).
void collectIcons(const QJsonValue &value, QStringList *icons)
{
    // Plain strings, numbers, booleans and nulls match neither branch and end the recursion.
    if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            collectIcons(v, icons);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.key() == QLatin1String("icon")) {
                const QJsonValue v = it.value();
                // A plain record holds the text itself; a typed one wraps it, as in {"icon":
                // {"stringValue": "sparkles"}}. Any other shape gives an empty text, which is
                // dropped below.
                const QString text = v.isString() ? v.toString() : v.toObject().value(QLatin1String("stringValue")).toString();
                if (!text.isEmpty())
                    icons->append(text);
            }
            // A wrapped icon is walked again here, but its inner key is stringValue, so it is not
            // added twice.
            collectIcons(it.value(), icons);
        }
    }
}
}

// The table and catalog checks gather their misses in a list before failing, so one run names them
// all instead of stopping at the first.
class SymbolsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ui::installFonts(); }

    void everyGlyphIsInTheIconFont()
    {
        // A raw font never falls back to another font, so a glyph found elsewhere on the system
        // cannot hide a gap in this one.
        QRawFont font(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"), 24);
        QVERIFY(font.isValid());
        const SymbolMap &map = SymbolMap::instance();
        // An almost empty table would pass the loop below with hardly anything checked.
        QVERIFY(map.names().size() > 100);
        QStringList missing;
        for (const QString &name : map.names()) {
            // Needs a non-empty glyph text, and tests its first UTF-16 unit.
            if (!font.supportsCharacter(map.glyph(name).at(0)))
                missing.append(name);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(", "))));
        QVERIFY(font.supportsCharacter(map.fallbackGlyph().at(0)));
    }

    void catalogIconsAreMapped_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("resource catalog") << QStringLiteral("resources/catalog.json");
        QTest::newRow("demo bundle") << QStringLiteral("resources/demo-bundle.json");
    }
    void catalogIconsAreMapped()
    {
        QFETCH(QString, file);
        QFile json(testpaths::sourceDir() + QLatin1Char('/') + file);
        if (!json.exists())
            QSKIP("not in this tree");
        QVERIFY(json.open(QIODevice::ReadOnly));
        QStringList icons;
        const QJsonDocument doc = QJsonDocument::fromJson(json.readAll());
        collectIcons(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), &icons);
        // Without this, a file in which no icon was found would pass as fully mapped.
        QVERIFY(!icons.isEmpty());
        QStringList unmapped;
        for (const QString &icon : std::as_const(icons)) {
            if (!SymbolMap::instance().contains(icon) && !unmapped.contains(icon))
                unmapped.append(icon);
        }
        QVERIFY2(unmapped.isEmpty(), qPrintable(unmapped.join(QLatin1String(", "))));
    }

    void unknownNameGetsTheFallback()
    {
        const SymbolMap &map = SymbolMap::instance();
        QCOMPARE(map.glyph(QStringLiteral("no.such.symbol")), map.fallbackGlyph());
        QCOMPARE(map.glyph(QString()), map.fallbackGlyph());
        // A known name must differ, or a table that answered everything with the fallback would
        // pass the two checks above.
        QVERIFY(map.glyph(QStringLiteral("sparkles")) != map.fallbackGlyph());
    }
};

LUMORA_TEST_MAIN(SymbolsTest)
#include "tst_symbols.moc"
