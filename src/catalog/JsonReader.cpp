#include "JsonReader.h"

#include <QJsonArray>

namespace catalog {

QString jsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("text");
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

void JsonReader::fail(const QString &key, const QString &reason)
{
    if (m_error.isEmpty())
        m_error = key + QStringLiteral(": ") + reason;
}

bool JsonReader::has(QLatin1StringView key) const
{
    const QJsonValue v = m_object.value(key);
    return !v.isUndefined() && !v.isNull();
}

std::optional<QString> JsonReader::requiredText(QLatin1StringView key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isString())
        return v.toString();
    fail(key, v.isUndefined() ? QStringLiteral("missing")
                              : QStringLiteral("expected text, found ") + jsonTypeName(v));
    return std::nullopt;
}

std::optional<QString> JsonReader::optionalText(QLatin1StringView key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isString())
        return v.toString();
    if (!v.isUndefined() && !v.isNull())
        fail(key, QStringLiteral("expected text, found ") + jsonTypeName(v));
    return std::nullopt;
}

std::optional<QStringList> JsonReader::textList(const QJsonValue &value, QString *why)
{
    if (!value.isArray()) {
        if (why)
            *why = QStringLiteral("expected a list of text, found ") + jsonTypeName(value);
        return std::nullopt;
    }
    const QJsonArray array = value.toArray();
    QStringList out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue element = array.at(i);
        if (!element.isString()) {
            if (why)
                *why = QStringLiteral("expected a list of text, element %1 is %2")
                           .arg(i)
                           .arg(jsonTypeName(element));
            return std::nullopt;
        }
        out.append(element.toString());
    }
    return out;
}

std::optional<QMap<QString, QString>> JsonReader::textMap(const QJsonValue &value, QString *why)
{
    if (!value.isObject()) {
        if (why)
            *why = QStringLiteral("expected an object of text, found ") + jsonTypeName(value);
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    QMap<QString, QString> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) {
            if (why)
                *why = QStringLiteral("expected an object of text, \"%1\" is %2")
                           .arg(it.key(), jsonTypeName(it.value()));
            return std::nullopt;
        }
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

std::optional<QStringList> JsonReader::optionalTextList(QLatin1StringView key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    QString why;
    auto list = textList(v, &why);
    if (!list)
        fail(key, why);
    return list;
}

std::optional<bool> JsonReader::optionalBool(QLatin1StringView key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isBool())
        return v.toBool();
    if (!v.isUndefined() && !v.isNull())
        fail(key, QStringLiteral("expected a boolean, found ") + jsonTypeName(v));
    return std::nullopt;
}

std::optional<QMap<QString, QString>> JsonReader::optionalTextMap(QLatin1StringView key)
{
    const QJsonValue v = m_object.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    QString why;
    auto map = textMap(v, &why);
    if (!map)
        fail(key, why);
    return map;
}

std::optional<QString> JsonReader::lenientText(QLatin1StringView key) const
{
    const QJsonValue v = m_object.value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<double> JsonReader::lenientNumber(QLatin1StringView key) const
{
    const QJsonValue v = m_object.value(key);
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

QStringList JsonReader::lenientTextList(QLatin1StringView key) const
{
    return textList(m_object.value(key)).value_or(QStringList());
}

QMap<QString, QString> JsonReader::lenientTextMap(QLatin1StringView key) const
{
    return textMap(m_object.value(key)).value_or(QMap<QString, QString>());
}

std::optional<QUrl> parseUrl(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

}
