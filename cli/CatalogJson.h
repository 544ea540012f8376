#pragma once
// Stable JSON lines for catalog records: keys in the records' field order, compact, one line each.
#include "Template.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>

namespace cli::catalog {

// Builds one JSON object with keys in insertion order (QJsonObject would sort them).
class OrderedObject {
public:
    OrderedObject &add(const char *key, const QJsonValue &value);
    OrderedObject &addRaw(const char *key, const QByteArray &json);
    QByteArray toJson() const;

private:
    QList<QPair<QByteArray, QByteArray>> m_fields;
};

QByteArray compactJson(const QJsonValue &value);
// Every stored field of the template under its field name; absent optional fields are left out.
QByteArray templateJson(const Template &t);
// The texts shown for the current language.
QByteArray localizedJson(const Template &t);

}
