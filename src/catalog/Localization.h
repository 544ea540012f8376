#pragma once
// The language catalog texts are shown in and the region that limits where entries are offered.
// Both are computed once per process; tests and lumora-cli may override them.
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

// Installs the translation of the app's own texts for languageCode() (once per process).
void installAppTranslator(QCoreApplication &app);

}
