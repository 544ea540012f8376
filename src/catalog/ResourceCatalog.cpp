#include "ResourceCatalog.h"

#include "CatalogScanner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace catalog {

QList<Template> decodeResourceCatalog(const QByteArray &json)
{
    return decodeResourceCatalog(json, nowSeconds());
}

QList<Template> decodeResourceCatalog(const QByteArray &json, double now)
{
    // The direct scan takes every usual file; whatever it leaves goes through the document below,
    // which decides.
    if (auto scanned = scanResourceCatalog(json, now))
        return *std::move(scanned);
    // The parser refuses nesting beyond its limit and reports it as an error, so a hostile file
    // ends up here as "not an array" rather than exhausting the stack.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return {};
    const QJsonArray array = document.array();
    QList<Template> out;
    out.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            return {};
        // Each template is read once, straight from the parsed document.
        auto decoded = decodeTemplate(element.toObject(), now, nullptr, KeyStyle::AlsoSnakeCase);
        if (!decoded)
            return {};
        out.append(std::move(*decoded));
    }
    return out;
}

const QList<Template> &resourceTemplates()
{
    static const QList<Template> templates = [] {
        QFile file(QStringLiteral(":/resources/catalog.json"));
        if (!file.open(QIODevice::ReadOnly))
            return QList<Template>();
        return decodeResourceCatalog(file.readAll());
    }();
    return templates;
}

}
