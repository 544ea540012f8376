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
#include <algorithm>

namespace {
// One message of a .ts file. Either translation or forms is filled: a counted text keeps its
// wording in forms and leaves translation empty, a plain text the other way round.
struct Entry {
    QString language; // "de"
    QString context;
    QString source;
    QString translation;
    QStringList forms; // a text with a count: one translation per plural form of the language
    // True only if the file carries no type mark on the translation and the text, or every plural
    // form, is not empty.
    bool finished = false;
};

// "%1" … "%99" and "%n", in order of appearance.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("%(?:\\d{1,2}|n)"));
    QStringList out;
    for (const QRegularExpressionMatch &m : pattern.globalMatch(text))
        out.append(m.captured());
    // Sorting makes the comparison independent of word order, so "%2 of %1" matches "%1 of %2".
    // Repeats are kept: a placeholder used twice in the source must also appear twice in the
    // translation.
    out.sort();
    return out;
}

// Reads the file in one pass and adds an entry at the end of each translation, so the context name
// and the source must come before it. On failure it sets *error and otherwise leaves it alone, so
// the caller has to pass in an empty string. After a parse error the entries read so far are still
// returned.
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
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            // Stays in force for all following messages until the next context gives its name.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starts from a blank entry, so nothing from the previous message leaks into one that
            // lacks a source.
            entry = Entry{language, context, {}, {}, {}, false};
        } else if (xml.name() == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            entry.translation.clear();
            entry.forms.clear();
            // Plain text, or one <numerusform> per plural form.
            while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != QLatin1String("translation")) {
                // After a parse error readNext() never delivers the closing tag this loop waits
                // for, so a truncated file would keep it running for ever.
                if (xml.hasError())
                    break;
                // Text can arrive in several pieces, so it is appended. With plural forms, the
                // line breaks and indentation between the elements land here too, which is why
                // translation is cleared afterwards.
                if (xml.isCharacters())
                    entry.translation += xml.text();
                else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    entry.forms.append(xml.readElementText());
            }
            if (!entry.forms.isEmpty())
                entry.translation.clear();
            // lupdate marks a new or changed text "unfinished"; "vanished"/"obsolete" ones are gone.
            entry.finished = type.isEmpty()
                && (entry.forms.isEmpty() ? !entry.translation.isEmpty()
                                          : std::none_of(entry.forms.cbegin(), entry.forms.cend(),
                                                         [](const QString &f) { return f.isEmpty(); }));
            // Unfinished entries are kept on purpose: they become test rows that fail and name the
            // text to translate.
            if (type != QLatin1String("vanished") && type != QLatin1String("obsolete"))
                entries.append(entry);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return entries;
}
}

// initTestCase() fills both members before Qt Test calls the data functions, which build their
// rows from them. The entries come from the updated .ts copies, the catalogues from the compiled
// resources, and the tests compare the two.
class TestTranslations : public QObject {
    Q_OBJECT
    QList<Entry> m_entries;
    // Keyed by the code in the file name, such as "pt_BR". The translators belong to the test
    // object and are not installed in the application here.
    QHash<QString, QTranslator *> m_catalogues;

private slots:
    void initTestCase()
    {
        const QDir sourceDir(QStringLiteral(LUMORA_SOURCE_DIR "/resources/translations"));
        const QStringList tsFiles = sourceDir.entryList({QStringLiteral("lumora_*.ts")}, QDir::Files, QDir::Name);
        QVERIFY(!tsFiles.isEmpty());

        QDir copyDir(QStringLiteral(LUMORA_TRANSLATIONS_COPY));
        // QFile::copy() does not overwrite, so copies left by an earlier run would make the
        // copying below fail.
        QVERIFY(copyDir.removeRecursively() || !copyDir.exists());
        QVERIFY(QDir().mkpath(copyDir.path()));
        // The arguments arrive as one text separated by "|", which keeps paths with spaces whole.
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
            // QFile::copy() carries the permissions over. From a read-only source tree the copy
            // would be read-only as well, and lupdate could not update it.
            QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));
            (name == QLatin1String("lumora_en.ts") ? english : args) << copy;
            copies << copy;
        }

        // -pluralonly applies to a whole lupdate run, so English needs a run of its own.
        for (const QStringList &run : {args, english}) {
            // A list that still ends in "-ts" received no file, for example when English is the
            // only language, and there is nothing to run.
            if (run.constLast() == QLatin1String("-ts"))
                continue;
            QProcess lupdate;
            // Joins both output channels, so the failure message below also shows what lupdate
            // wrote to standard error.
            lupdate.setProcessChannelMode(QProcess::MergedChannels);
            lupdate.start(QStringLiteral(LUMORA_LUPDATE), run);
            // Also false if the program could not be started; errorString() tells that apart from
            // the two-minute timeout.
            QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
            QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
                     lupdate.readAll().constData());
        }

        for (const QString &copy : copies) {
            // "lumora_pt_BR" holds "pt_BR".
            const QString language = QFileInfo(copy).completeBaseName().section(QLatin1Char('_'), 1, -1);
            QString error;
            const QList<Entry> entries = readTs(copy, language, &error);
            QVERIFY2(error.isEmpty(), qPrintable(copy + QStringLiteral(": ") + error));
            // A file without entries would add no rows, and its language would pass without being
            // tested.
            QVERIFY2(!entries.isEmpty(), qPrintable(copy));
            m_entries += entries;

            // Loaded from the compiled resources, not from the copies, so a catalogue that was not
            // rebuilt after its .ts file changed shows up as a mismatch.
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
            // The rows hold positions in m_entries, so the list must not change once they are
            // built.
            const Entry &e = m_entries.at(i);
            QTest::addRow("%s %s: %s", qPrintable(e.language), qPrintable(e.context), qPrintable(e.source)) << i;
        }
    }
    void everyTextIsTranslated()
    {
        QFETCH(int, index);
        const Entry &e = m_entries.at(index);
        // Checked first, because an empty translation would otherwise fail below with a puzzling
        // placeholder mismatch.
        QVERIFY2(e.finished, qPrintable(QStringLiteral("no finished %1 translation of \"%2\" in context %3; run the "
                                                       "lumora_update_translations target and translate it")
                                            .arg(e.language, e.source, e.context)));
        if (!e.forms.isEmpty()) {
            // A form may spell the count out ("one picture"), but keeps every other placeholder, and
            // the last, general form shows the count.
            QStringList wanted = placeholders(e.source);
            // "Delete %n image(s)?" leaves an empty list here, so the Arabic form for two, which
            // spells the number out, passes. A missing %1 would still be noticed.
            wanted.removeAll(QStringLiteral("%n"));
            for (const QString &form : e.forms) {
                QStringList got = placeholders(form);
                got.removeAll(QStringLiteral("%n"));
                QCOMPARE(got, wanted);
            }
            QVERIFY2(e.forms.constLast().contains(QStringLiteral("%n")), qPrintable(e.forms.constLast()));
            // A counted entry has an empty translation, so the comparisons below do not apply to
            // it; pluralForms() tries such texts with real numbers.
            return;
        }
        QCOMPARE(placeholders(e.translation), placeholders(e.source));
        // The compiled catalogue is the one the app loads.
        QCOMPARE(m_catalogues.value(e.language)->translate(e.context.toUtf8().constData(), e.source.toUtf8().constData()),
                 e.translation);
    }

    // Counted texts take the form the language uses for that number: French counts 0 and 1 as
    // one, Spanish only 1, Japanese has one form, Arabic six (zero, one, two, few, many, other).
    void pluralForms_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // The source text is the lookup key, "(s)" included. If the wording changes in the screen,
        // it has to change here too.
        const QString del = QStringLiteral("Delete %n image(s)?");
        const QString photos = QStringLiteral("%n photos");
        // The Arabic rows sit on the borders of its rules, which look at the last two digits: 3 to
        // 10 take one form, 11 to 99 another. So 103 counts like 3, while 100 falls to the general
        // form. Brazilian Portuguese puts 0 with the singular, Spanish with the plural.
        const struct {
            const char *language;
            const char *context;
            QString source;
            int count;
            const char *expected;
        } rows[] = {
            {"de", "GalleryView", del, 1, "1 Bild löschen?"},
            {"de", "GalleryView", del, 2, "2 Bilder löschen?"},
            {"de", "TemplateCard", photos, 3, "3 Fotos"},
            {"fr", "GalleryView", del, 0, "Supprimer 0 image ?"},
            {"fr", "GalleryView", del, 1, "Supprimer 1 image ?"},
            {"fr", "GalleryView", del, 2, "Supprimer 2 images ?"},
            {"fr", "TemplateCard", photos, 2, "2 photos"},
            {"es", "GalleryView", del, 0, "¿Eliminar 0 imágenes?"},
            {"es", "GalleryView", del, 1, "¿Eliminar 1 imagen?"},
            {"es", "GalleryView", del, 12, "¿Eliminar 12 imágenes?"},
            {"es", "TemplateCard", photos, 2, "2 fotos"},
            {"pt_BR", "GalleryView", del, 0, "Apagar 0 imagem?"},
            {"pt_BR", "GalleryView", del, 1, "Apagar 1 imagem?"},
            {"pt_BR", "GalleryView", del, 5, "Apagar 5 imagens?"},
            {"pt_BR", "TemplateCard", photos, 2, "2 fotos"},
            {"ja", "GalleryView", del, 1, "1枚の画像を削除しますか？"},
            {"ja", "GalleryView", del, 25, "25枚の画像を削除しますか？"},
            {"ja", "TemplateCard", photos, 3, "写真3枚"},
            {"ar", "GalleryView", del, 0, "هل تريد حذف الصور؟"},
            {"ar", "GalleryView", del, 1, "هل تريد حذف صورة واحدة؟"},
            {"ar", "GalleryView", del, 2, "هل تريد حذف صورتين؟"},
            {"ar", "GalleryView", del, 3, "هل تريد حذف 3 صور؟"},
            {"ar", "GalleryView", del, 10, "هل تريد حذف 10 صور؟"},
            {"ar", "GalleryView", del, 11, "هل تريد حذف 11 صورة؟"},
            {"ar", "GalleryView", del, 99, "هل تريد حذف 99 صورة؟"},
            {"ar", "GalleryView", del, 100, "هل تريد حذف 100 صورة؟"},
            {"ar", "GalleryView", del, 103, "هل تريد حذف 103 صور؟"},
            {"ar", "TemplateCard", photos, 2, "صورتان"},
            {"ar", "TemplateCard", photos, 4, "4 صور"},
            {"ar", "TemplateCard", photos, 20, "20 صورة"},
        };
        for (const auto &r : rows)
            QTest::addRow("%s %d %s", r.language, r.count, r.context)
                << QString::fromLatin1(r.language) << QString::fromLatin1(r.context) << r.source << r.count
                << QString::fromUtf8(r.expected);
    }
    void pluralForms()
    {
        QFETCH(QString, language);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(int, count);
        // value() gives a null pointer for an unknown language, so a missing catalogue is reported
        // by name before it is used.
        QVERIFY2(m_catalogues.contains(language), qPrintable(language));
        // The application fills the count in, as it does for the screens.
        QTranslator *catalogue = m_catalogues.value(language);
        // The translator installed last is searched first, so this catalogue is the one that
        // answers.
        QVERIFY(QCoreApplication::installTranslator(catalogue));
        // Chooses the plural form for the count and then puts the number in place of %n: German
        // with 2 gives "2 Bilder löschen?".
        const QString shown = QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData(),
                                                          nullptr, count);
        // Removed before the comparison, because QTEST leaves the function on failure and the
        // catalogue would then stay installed for the following rows.
        QCoreApplication::removeTranslator(catalogue);
        QTEST(shown, "expected");
    }

    // The catalog's own category titles, used when a category has no record.
    void categoryTitles_data()
    {
        QTest::addColumn<QString>("id");
        // These ids are also the source texts under which the titles are looked up, so they must
        // match the catalogue letter for letter, "&" included.
        for (const char *id : {"Trending", "Toys & Figures", "Art Styles", "Portraits", "Fun", "Couples & Family", "Photo Tools"})
            QTest::newRow(id) << QString::fromUtf8(id);
    }
    void categoryTitles()
    {
        QFETCH(QString, id);
        for (QTranslator *catalogue : std::as_const(m_catalogues)) {
            if (catalogue->language().startsWith(QLatin1String("en")))
                continue; // English is the key itself; its file holds only plural forms
            // Asks the catalogue directly, which returns an empty text for an unknown key.
            // QCoreApplication::translate() would fall back to the English source and hide the
            // gap.
            QVERIFY2(!catalogue->translate("CatalogStore", id.toUtf8().constData()).isEmpty(),
                     qPrintable(catalogue->language()));
        }
    }
};

LUMORA_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
