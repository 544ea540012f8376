/*
 * Settles the app's language and region codes and loads the matching translation. An override wins
 * on each call; without one, the system's answer is worked out once and kept for the rest of the
 * run. The choice of language and the search for its file read the same resource directory, so the
 * two agree on what is shipped. installAppTranslator() picks its file from the language at the
 * time of the call, so an override has to be set before it to affect the loaded texts.
 */
#include "Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

namespace catalog {
namespace {

// A static inside a function is built on first use, so callers need not care about the order in
// which globals are initialised.
std::optional<QString> &languageOverride()
{
    static std::optional<QString> value;
    return value;
}

std::optional<QString> &regionOverride()
{
    static std::optional<QString> value;
    return value;
}

const QString kTranslationDir = QStringLiteral(":/i18n");
const QString kTranslationPrefix = QStringLiteral("lumora_");

}

QStringList shippedLanguages()
{
    // English counts as shipped even without a file, since chooseLanguage() falls back to it.
    QStringList out{QStringLiteral("en")};
    const QStringList files = QDir(kTranslationDir).entryList({kTranslationPrefix + QStringLiteral("*.qm")},
                                                              QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // "lumora_pt_BR.qm" ships the language "pt": the app's language is two letters.
        const QString code = file.mid(kTranslationPrefix.size()).chopped(3).section(QLatin1Char('_'), 0, 0);
        if (!out.contains(code))
            out.append(code);
    }
    return out;
}

QString chooseLanguage(const QStringList &uiLanguages, const QStringList &shipped)
{
    // The user's order decides: with "fr-CA", "de-DE" and no French shipped, the result is "de".
    for (const QString &entry : uiLanguages) {
        // "pt-BR" and "pt_BR" both name the language "pt".
        const QString code = entry.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (shipped.contains(code))
            return code;
    }
    return QStringLiteral("en");
}

QString languageCode()
{
    if (languageOverride())
        return *languageOverride();
    static const QString code = chooseLanguage(QLocale::system().uiLanguages(), shippedLanguages());
    return code;
}

QString regionCode()
{
    if (regionOverride())
        return *regionOverride();
    static const QString code = [] {
        const QLocale::Territory territory = QLocale::system().territory();
        return territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(territory);
    }();
    return code;
}

void setLanguageCodeOverride(std::optional<QString> code)
{
    languageOverride() = std::move(code);
}

void setRegionCodeOverride(std::optional<QString> code)
{
    regionOverride() = std::move(code);
}

QLocale formattingLocale(const QLocale &system, const QString &language)
{
    // The C locale names no real language, so formats then follow the app's language; any other
    // system locale keeps its own formats even when the languages differ.
    if (system.language() != QLocale::C || language == QLatin1String("en"))
        return system;
    return QLocale(language);
}

QString translationDirectory()
{
    return kTranslationDir;
}

QString translationFile(const QString &code)
{
    if (code.isEmpty() || code == QLatin1String("en"))
        return {};
    // The file of a language may carry its variant ("lumora_pt_BR.qm" for "pt").
    const QStringList files = QDir(kTranslationDir).entryList(
        {kTranslationPrefix + code + QStringLiteral(".qm"), kTranslationPrefix + code + QStringLiteral("_*.qm")},
        QDir::Files, QDir::Name);
    // The first match by name is taken. The ending is cut off because QTranslator::load() adds
    // ".qm" itself.
    return files.isEmpty() ? QString() : files.first().chopped(3);
}

void installAppTranslator(QCoreApplication &app)
{
    static QTranslator *translator = nullptr;
    // The pointer is set only after a successful install, so a failed attempt can be repeated but
    // a second translator is never added.
    if (translator)
        return;
    // English too: its catalogue holds the plural forms of the texts that count ("%n").
    const QString code = languageCode();
    const QString file = code == QLatin1String("en") ? kTranslationPrefix + code : translationFile(code);
    if (file.isEmpty())
        return;
    auto *candidate = new QTranslator(&app);
    if (candidate->load(file, kTranslationDir) && QCoreApplication::installTranslator(candidate)) {
        translator = candidate;
        return;
    }
    delete candidate;
}

}
