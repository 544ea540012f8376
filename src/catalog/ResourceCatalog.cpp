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

// Adds the camel-case name beside each snake-case one (the decoder ignores unknown keys), so an
// object without snake-case keys is shared rather than copied; a name already present is kept.
// Returns whether anything was added.
bool addCamelCaseKeys(QJsonObject &object)
{
    const QJsonObject original = object;
    bool changed = false;
    for (auto it = original.begin(); it != original.end(); ++it) {
        if (!it.key().contains(QLatin1Char('_')))
            continue;
        const QString converted = camelCaseKey(it.key());
        if (converted != it.key() && !object.contains(converted)) {
            object.insert(converted, it.value());
            changed = true;
        }
    }
    return changed;
}

}

QJsonObject convertTemplateKeys(const QJsonObject &object)
{
    QJsonObject out = object;
    addCamelCaseKeys(out);
    const QJsonValue i18n = out.value(QLatin1StringView("i18n"));
    if (!i18n.isObject())
        return out;
    QJsonObject languages = i18n.toObject();
    bool changed = false;
    for (auto it = languages.begin(); it != languages.end(); ++it) {
        if (!it.value().isObject())
            continue;
        QJsonObject localization = it.value().toObject();
        if (addCamelCaseKeys(localization)) {
            it.value() = localization;
            changed = true;
        }
    }
    if (changed)
        out.insert(QLatin1StringView("i18n"), languages);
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
