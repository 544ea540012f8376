// Every shipped language is complete: lupdate, run over the sources into a copy of each .ts file,
// finds no text without a finished translation, every translation keeps its source's
// placeholders, and the compiled catalogue the app loads answers with that translation.
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {
struct Entry {
    QString language; // "de"
    QString context;
    QString source;
    QString translation;
    bool finished = false;
    QStringList forms; // a text that counts ("%n"): its plural forms, in the language's order
};

// "%1" … "%99" and "%n", in order of appearance.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("%(?:\\d{1,2}|n)"));
    QStringList out;
    for (const QRegularExpressionMatch &m : pattern.globalMatch(text))
        out.append(m.captured());
    out.sort();
    return out;
}

QList<Entry> readTs(const QString &path, const QString &language, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<Entry> entries;
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    bool numerus = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            entry = Entry{language, context, {}, {}, false, {}};
            numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (xml.name() == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            if (numerus) {
                while (xml.readNextStartElement())
                    entry.forms << xml.readElementText();
                entry.translation = entry.forms.value(0);
            } else {
                entry.translation = xml.readElementText();
            }
            // lupdate marks a new or changed text "unfinished"; "vanished"/"obsolete" ones are gone.
            entry.finished = type.isEmpty() && !entry.translation.isEmpty() && !entry.forms.contains(QString());
            if (type != QLatin1String("vanished") && type != QLatin1String("obsolete"))
                entries.append(entry);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return entries;
}
}

class TestTranslations : public QObject {
    Q_OBJECT
    QList<Entry> m_entries;
    QHash<QString, QTranslator *> m_catalogues;

private slots:
    void initTestCase()
    {
        const QDir sourceDir(QStringLiteral(LUMORA_SOURCE_DIR "/resources/translations"));
        const QStringList tsFiles = sourceDir.entryList({QStringLiteral("lumora_*.ts")}, QDir::Files, QDir::Name);
        QVERIFY(!tsFiles.isEmpty());

        QDir copyDir(QStringLiteral(LUMORA_TRANSLATIONS_COPY));
        QVERIFY(copyDir.removeRecursively() || !copyDir.exists());
        QVERIFY(QDir().mkpath(copyDir.path()));
        const QStringList common = QStringLiteral(LUMORA_LUPDATE_ARGS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        QStringList args = common;
        args << QStringLiteral("-ts");
        // English, the source language, keeps only the plural forms (as the update target does).
        QStringList english = common;
        english.prepend(QStringLiteral("-pluralonly"));
        english << QStringLiteral("-ts");
        QStringList copies;
        for (const QString &name : tsFiles) {
            const QString copy = copyDir.filePath(name);
            QVERIFY(QFile::copy(sourceDir.filePath(name), copy));
            QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
            (name == QLatin1String("lumora_en.ts") ? english : args) << copy;
            copies << copy;
        }

        for (const QStringList &run : {args, english}) {
            if (run.constLast() == QLatin1String("-ts"))
                continue;
            QProcess lupdate;
            lupdate.setProcessChannelMode(QProcess::MergedChannels);
            lupdate.start(QStringLiteral(LUMORA_LUPDATE), run);
            QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
            QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
                     lupdate.readAll().constData());
        }

        for (const QString &copy : copies) {
            const QString language = QFileInfo(copy).completeBaseName().section(QLatin1Char('_'), 1);
            QString error;
            const QList<Entry> entries = readTs(copy, language, &error);
            QVERIFY2(error.isEmpty(), qPrintable(copy + QStringLiteral(": ") + error));
            QVERIFY2(!entries.isEmpty(), qPrintable(copy));
            m_entries += entries;

            auto *catalogue = new QTranslator(this);
            QVERIFY(catalogue->load(QStringLiteral("lumora_") + language, QStringLiteral(":/i18n")));
            m_catalogues.insert(language, catalogue);
        }
        QCOMPARE(m_catalogues.value(QStringLiteral("de"))->language(), QStringLiteral("de_DE"));
    }

    void everyTextIsTranslated_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < m_entries.size(); ++i) {
            const Entry &e = m_entries.at(i);
            QTest::addRow("%s %s: %s", qPrintable(e.language), qPrintable(e.context), qPrintable(e.source)) << i;
        }
    }
    void everyTextIsTranslated()
    {
        QFETCH(int, index);
        const Entry &e = m_entries.at(index);
        QVERIFY2(e.finished, qPrintable(QStringLiteral("no finished %1 translation of \"%2\" in context %3; run the "
                                                       "lumora_update_translations target and translate it")
                                            .arg(e.language, e.source, e.context)));
        if (!e.forms.isEmpty()) {
            // One form for one, another for more (English and German alike), each with its number.
            QCOMPARE(e.forms.size(), 2);
            for (int n : {1, 2, 5}) {
                const QString form = e.forms.at(n == 1 ? 0 : 1);
                QCOMPARE(placeholders(form), placeholders(e.source));
                QCOMPARE(m_catalogues.value(e.language)->translate(e.context.toUtf8().constData(),
                                                                  e.source.toUtf8().constData(), nullptr, n),
                         form);
            }
            return;
        }
        QCOMPARE(placeholders(e.translation), placeholders(e.source));
        // The compiled catalogue is the one the app loads.
        QCOMPARE(m_catalogues.value(e.language)->translate(e.context.toUtf8().constData(), e.source.toUtf8().constData()),
                 e.translation);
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
        QVERIFY(!m_catalogues.value(QStringLiteral("de"))->translate("CatalogStore", id.toUtf8().constData()).isEmpty());
    }
};

LUMORA_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
