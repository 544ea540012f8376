// The second language is complete: every fixed text the sources hand to the localisation lookup
// (Theme.tr("…"), qsTranslate("Lumora", "…"), QT_TRANSLATE_NOOP("Lumora", "…")) has a German
// translation in the shipped catalogue, with its placeholders kept.
#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTranslator>

namespace {
QString unescape(QString text)
{
    text.replace(QLatin1String("\\\""), QLatin1String("\""));
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    return text;
}

// Every literal key in the app's sources, with a file that uses it.
QHash<QString, QString> sourceKeys()
{
    static const QList<QRegularExpression> patterns{
        QRegularExpression(QStringLiteral("Theme\\.tr\\(\\s*\"((?:[^\"\\\\]|\\\\.)*)\"")),
        QRegularExpression(QStringLiteral("qsTranslate\\(\\s*\"Lumora\"\\s*,\\s*\"((?:[^\"\\\\]|\\\\.)*)\"")),
        QRegularExpression(QStringLiteral("QT_TRANSLATE_NOOP\\(\\s*\"Lumora\"\\s*,\\s*\"((?:[^\"\\\\]|\\\\.)*)\"")),
        QRegularExpression(QStringLiteral("QCoreApplication::translate\\(\\s*\"Lumora\"\\s*,\\s*\"((?:[^\"\\\\]|\\\\.)*)\"")),
    };
    QHash<QString, QString> keys;
    QDirIterator it(QStringLiteral(LUMORA_SOURCE_DIR "/src"), {"*.qml", "*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression &pattern : patterns) {
            for (const QRegularExpressionMatch &m : pattern.globalMatch(text))
                keys.insert(unescape(m.captured(1)), path.mid(int(qstrlen(LUMORA_SOURCE_DIR)) + 1));
        }
    }
    return keys;
}
}

class TestTranslations : public QObject {
    Q_OBJECT
    QTranslator m_german;

private slots:
    void initTestCase()
    {
        QVERIFY(m_german.load(QStringLiteral("lumora_de"), QStringLiteral(":/i18n")));
        QCOMPARE(m_german.language(), QStringLiteral("de_DE"));
    }

    void everyKeyIsTranslated_data()
    {
        QTest::addColumn<QString>("key");
        const QHash<QString, QString> keys = sourceKeys();
        QVERIFY(keys.size() > 80);
        QStringList sorted = keys.keys();
        sorted.sort();
        for (const QString &key : sorted)
            QTest::newRow(qPrintable(key)) << key;
    }
    void everyKeyIsTranslated()
    {
        QFETCH(QString, key);
        const QString german = m_german.translate("Lumora", key.toUtf8().constData());
        QVERIFY2(!german.isEmpty(), qPrintable(QStringLiteral("no German text for \"%1\" (%2)").arg(key, sourceKeys().value(key))));
        for (const QString &placeholder : {QStringLiteral("%lld"), QStringLiteral("%@")}) {
            QCOMPARE(german.count(placeholder), key.count(placeholder));
        }
    }

    // The catalog's own category titles, used when a category has no record.
    void categoryTitles_data()
    {
        QTest::addColumn<QString>("id");
        for (const char *id : {"Trending", "Toys & Figures", "Art Styles", "Portraits", "Fun", "Couples & Family", "Photo Tools"})
            QTest::newRow(id) << QString::fromUtf8(id);
    }
    void categoryTitles()
    {
        QFETCH(QString, id);
        QVERIFY(!m_german.translate("CatalogStore", id.toUtf8().constData()).isEmpty());
    }
};

LUMORA_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
