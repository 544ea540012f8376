#pragma once
// How catalog documents become catalog records: the active window, the order and the conversion of a
// document's typed fields into the JSON that the record decoders read.
#include "AppConfig.h"
#include "CategoryInfo.h"
#include "Event.h"
#include "Template.h"

#include "protocol/Extensions.h"
#include "protocol/TypedValue.h"

#include <QDateTime>
#include <QList>
#include <optional>
#include <vector>

// Top-level timestamps become seconds since 1970, fields JSON cannot hold are dropped, "id" is set to
// the given id; then the record decoder decides. nullopt when it fails.
QJsonObject documentJson(const QString &id, const protocol::ValueMap &fields);

template<typename Record>
std::optional<Record> decodeDocument(const QString &id, const protocol::ValueMap &fields)
{
    return Record::fromJson(documentJson(id, fields), nullptr);
}

// "isActive" not false, and startsAt <= now < endsAt where each bound counts only when it is a timestamp.
bool isActiveNow(const protocol::ValueMap &fields, const QDateTime &now);
// "order" when it is a whole number, else 0.
qint64 orderValue(const protocol::ValueMap &fields);

// "config/app" fields (an absent document is an empty map).
AppConfig appConfigFromFields(const protocol::ValueMap &fields);
// The extensions "config/app" lists; none when the field is missing or not a list of texts.
protocol::extensions::Declared declaredExtensions(const protocol::ValueMap &fields);
// "config/catalog" fields: the "categories" list of maps, or nothing when it is malformed.
QList<CategoryInfo> categoriesFromFields(const protocol::ValueMap &fields);

// A collection read: documents in the window (and, for templates, with a "category" key), stably sorted
// by order, decoded; those that fail are left out.
QList<Template> templatesFromDocuments(const std::vector<protocol::Document> &documents, const QDateTime &now);
QList<Event> eventsFromDocuments(const std::vector<protocol::Document> &documents, const QDateTime &now);
