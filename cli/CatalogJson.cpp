#include "CatalogJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli::catalog {

QByteArray compactJson(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // Scalars: serialise inside a one-element array and strip the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

OrderedObject &OrderedObject::add(const char *key, const QJsonValue &value)
{
    return addRaw(key, compactJson(value));
}

OrderedObject &OrderedObject::addRaw(const char *key, const QByteArray &json)
{
    m_fields.append({compactJson(QString::fromUtf8(key)), json});
    return *this;
}

QByteArray OrderedObject::toJson() const
{
    QByteArray out("{");
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (i)
            out += ',';
        out += m_fields[i].first + ':' + m_fields[i].second;
    }
    return out + '}';
}

namespace {

QJsonValue list(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

QByteArray localizationJson(const Template::Localization &l)
{
    OrderedObject o;
    if (l.title)
        o.add("title", *l.title);
    if (l.subtitle)
        o.add("subtitle", *l.subtitle);
    if (l.inputs)
        o.add("inputs", list(*l.inputs));
    if (l.textPlaceholder)
        o.add("textPlaceholder", *l.textPlaceholder);
    if (l.options) {
        QJsonObject options;
        for (auto it = l.options->cbegin(); it != l.options->cend(); ++it)
            options.insert(it.key(), it.value());
        o.add("options", options);
    }
    return o.toJson();
}

}

QByteArray templateJson(const Template &t)
{
    OrderedObject o;
    o.add("id", t.id).add("title", t.title).add("subtitle", t.subtitle).add("category", t.category);
    o.add("prompt", t.prompt).add("kind", t.kindRawValue()).add("inputs", list(t.inputs));
    if (t.aspectRatio)
        o.add("aspectRatio", *t.aspectRatio);
    if (t.options)
        o.add("options", list(*t.options));
    if (t.textPlaceholder)
        o.add("textPlaceholder", *t.textPlaceholder);
    if (t.textDefault)
        o.add("textDefault", *t.textDefault);
    if (t.coverUrl)
        o.add("coverUrl", t.coverUrl->toString(QUrl::FullyEncoded));
    if (t.icon)
        o.add("icon", *t.icon);
    if (t.colors)
        o.add("colors", list(*t.colors));
    o.add("isTrending", t.isTrending).add("isNew", t.isNew);
    OrderedObject i18n;
    for (auto it = t.i18n.cbegin(); it != t.i18n.cend(); ++it)
        i18n.addRaw(it.key().toUtf8().constData(), localizationJson(it.value()));
    o.addRaw("i18n", i18n.toJson());
    o.add("countries", list(t.countries));
    return o.toJson();
}

QByteArray localizedJson(const Template &t)
{
    OrderedObject o;
    o.add("title", t.localizedTitle()).add("subtitle", t.localizedSubtitle());
    if (const auto placeholder = t.localizedTextPlaceholder())
        o.add("textPlaceholder", *placeholder);
    o.add("inputs", list(t.localizedInputs()));
    return o.toJson();
}

}
