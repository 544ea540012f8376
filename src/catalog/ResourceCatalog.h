#pragma once
// The catalog file shipped among the app's resources: what the store shows before the first refresh.
#include "Template.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

namespace catalog {

// Converts a key written in snake case ("cover_url") to camel case ("coverUrl"); keys without
// underscores are unchanged, as are leading and trailing underscores.
QString camelCaseKey(const QString &key);

// Rewrites the field names of a template object (and of its localisation objects) to camel case.
// Data keys (language codes, option values) are left alone; a key already written in camel case
// wins over a converted one.
QJsonObject convertTemplateKeys(const QJsonObject &object);

// Decodes a whole resource catalog (a JSON array of template objects); one failing element makes
// the result empty.
QList<Template> decodeResourceCatalog(const QByteArray &json);
QList<Template> decodeResourceCatalog(const QByteArray &json, double nowSeconds);

// ":/resources/catalog.json", decoded on first use and kept for the process.
const QList<Template> &resourceTemplates();

}
