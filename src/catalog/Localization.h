#pragma once
// The language catalog texts are shown in and the region that limits where entries are offered.
// Both are computed once per process; tests and lumora-cli may override them.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

class QCoreApplication;

namespace catalog {

// Two-letter code of the language the app's own texts are shown in: the first of the user's UI
// languages the app ships a translation for, else "en".
QString languageCode();
// Two-letter code of the system locale's territory (e.g. "US"); empty when unknown.
QString regionCode();

void setLanguageCodeOverride(std::optional<QString> code);
void setRegionCodeOverride(std::optional<QString> code);

// Languages the app ships texts for ("en" plus every bundled translation).
QStringList shippedLanguages();
// Picks the language for a list of UI languages such as "de-DE", "en-US".
QString chooseLanguage(const QStringList &uiLanguages, const QStringList &shipped);

// The compiled translation of a language's texts, e.g. "lumora_pt_BR" for "pt"; empty for English
// or a language the app does not ship. Load it from translationDirectory().
QString translationFile(const QString &code);
QString translationDirectory();

// Installs the translation of the app's own texts for languageCode() (once per process).
void installAppTranslator(QCoreApplication &app);

// The locale dates, times and numbers are written in: the system's, as the desktop's formats
// setting chose it; when the system has none (the C locale, e.g. only LANGUAGE is set), that of
// the app's language.
QLocale formattingLocale(const QLocale &system, const QString &language);

}
