#pragma once
// The catalog file shipped among the app's resources: what the store shows before the first refresh.
#include "JsonReader.h"
#include "Template.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

namespace catalog {

// One template object with the given key style (Template::fromJsonAt is the camel-case one).
std::optional<Template> decodeTemplate(const QJsonObject &json, double nowSeconds, QString *error, KeyStyle keys);
std::optional<Template> decodeTemplate(JsonReader &reader, double nowSeconds, QString *error);

// Decodes a whole resource catalog (a JSON array of template objects, field names in camel or
// snake case: KeyStyle::AlsoSnakeCase); one failing element makes the result empty. Data keys
// (language codes, option values) keep their spelling.
QList<Template> decodeResourceCatalog(const QByteArray &json);
QList<Template> decodeResourceCatalog(const QByteArray &json, double nowSeconds);

// ":/resources/catalog.json", decoded on first use and kept for the process.
const QList<Template> &resourceTemplates();

}
