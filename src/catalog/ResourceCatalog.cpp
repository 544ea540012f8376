#include "ResourceCatalog.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace catalog {

QString camelCaseKey(const QString &key)
{
    if (!key.contains(QLatin1Char('_')))
        return key;
    qsizetype begin = 0;
    qsizetype end = key.size();
    while (begin < end && key[begin] == QLatin1Char('_'))
        ++begin;
    while (end > begin && key[end - 1] == QLatin1Char('_'))
        --end;
    if (begin == end)
        return key;
    const QStringList words = key.sliced(begin, end - begin).split(QLatin1Char('_'), Qt::SkipEmptyParts);
    QString out = key.left(begin) + words.first();
    for (qsizetype i = 1; i < words.size(); ++i)
        out += words[i].left(1).toUpper() + words[i].mid(1).toLower();
    return out + key.mid(end);
}

namespace {

QJsonObject convertKeys(const QJsonObject &object)
{
    QJsonObject out;
    // Keys already in camel case first, so they win over a converted twin.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.key().contains(QLatin1Char('_')))
            out.insert(it.key(), it.value());
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString converted = camelCaseKey(it.key());
        if (converted != it.key() && !out.contains(converted))
            out.insert(converted, it.value());
    }
    return out;
}

}

QJsonObject convertTemplateKeys(const QJsonObject &object)
{
    QJsonObject out = convertKeys(object);
    const QJsonValue i18n = out.value(QLatin1StringView("i18n"));
    if (i18n.isObject()) {
        QJsonObject languages = i18n.toObject();
        for (auto it = languages.begin(); it != languages.end(); ++it) {
            if (it.value().isObject())
                it.value() = convertKeys(it.value().toObject());
        }
        out.insert(QLatin1StringView("i18n"), languages);
    }
    return out;
}

QList<Template> decodeResourceCatalog(const QByteArray &json)
{
    return decodeResourceCatalog(json, nowSeconds());
}

QList<Template> decodeResourceCatalog(const QByteArray &json, double now)
{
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
        auto decoded = Template::fromJsonAt(convertTemplateKeys(element.toObject()), now);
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
