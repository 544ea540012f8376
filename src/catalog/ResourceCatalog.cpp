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
    // The direct scan takes every usual file; when it gives up, the document below decides, and
    // only the elements after the ones the scan decoded are decoded again.
    ScannedCatalog scanned = scanResourceCatalog(json, now);
    if (scanned.complete)
        return std::move(scanned.templates);
    // The parser refuses nesting beyond its limit and reports it as an error, so a hostile file
    // ends up here as "not an array" rather than exhausting the stack.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        return {};
    const QJsonArray array = document.array();
    QList<Template> out = std::move(scanned.templates);
    out.reserve(array.size());
    for (qsizetype i = out.size(); i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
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
