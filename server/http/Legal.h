#pragma once
// GET /legal/terms, /legal/privacy, /legal/eula: the operator's legal pages as small HTML
// documents, in German when the request asks for it ("?lang=de" or Accept-Language), else in
// English. The addresses are stable: the app's default configuration points at them.
#include <QString>
#include "Engine.h"
#include <httplib.h>

namespace legal {

// "de" or "en": the query's "lang" when it names one of them, else the first of those two in
// Accept-Language (quality values respected), else "en".
QString languageFor(const QString &queryLanguage, const QString &acceptLanguage);
void install(web::Router &server);

} // namespace legal
