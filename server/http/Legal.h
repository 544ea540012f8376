#pragma once
// GET /legal/terms, /legal/privacy, /legal/eula: the operator's legal pages as small HTML
// documents in the language the request asks for ("?lang=fr" or Accept-Language) when the server
// has it (en, de, fr, es, pt, ja, ar), else in English. The addresses are stable: the app's
// default configuration points at them.
#include <QString>
#include "Engine.h"
#include <httplib.h>

namespace legal {

// One of the pages' languages: the query's "lang" when it names one ("pt-BR" names "pt"), else the
// best-rated of them in Accept-Language, else "en".
QString languageFor(const QString &queryLanguage, const QString &acceptLanguage);
void install(web::Router &server);

} // namespace legal
