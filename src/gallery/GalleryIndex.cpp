#include "GalleryIndex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

namespace gallery {

namespace {
// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 kReferenceDateMSecs = 978307200000LL;

const QString kId = QStringLiteral("id");
const QString kTitle = QStringLiteral("title");
const QString kDate = QStringLiteral("date");
const QString kIsFavorite = QStringLiteral("isFavorite");
const QString kFileName = QStringLiteral("fileName");
const QString kRequestId = QStringLiteral("requestId");

std::optional<QUuid> parseUuid(const QString &text)
{
    // Only the bare 8-4-4-4-12 form; QUuid alone would also take braces.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

void appendJsonString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        const auto u = static_cast<unsigned char>(ch);
        switch (u) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xf];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void appendJsonNumber(QByteArray &out, double value)
{
    // The shortest text that reads back as the same double, like QJsonDocument.
    if (std::trunc(value) == value && std::abs(value) < 9007199254740992.0)
        out += QByteArray::number(qint64(value));
    else
        out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

std::optional<Creation> decodeCreation(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(kId), title = o.value(kTitle), date = o.value(kDate),
                     favorite = o.value(kIsFavorite), fileName = o.value(kFileName);
    if (!id.isString() || !title.isString() || !date.isDouble() || !favorite.isBool())
        return std::nullopt;
    const auto uuid = parseUuid(id.toString());
    // Beyond what a millisecond count can hold: a damaged file, not a date.
    if (!uuid || !(std::abs(date.toDouble()) < 1e12))
        return std::nullopt;
    Creation c;
    c.id = *uuid;
    c.title = title.toString();
    c.date = dateFromReferenceSeconds(date.toDouble());
    c.isFavorite = favorite.toBool();
    if (fileName.isString())
        c.fileName = fileName.toString();
    else if (!fileName.isUndefined() && !fileName.isNull())
        return std::nullopt;
    // Only a well-formed id counts; anything else is ignored like an unknown key.
    if (const auto requestId = parseUuid(o.value(kRequestId).toString()))
        c.requestId = canonicalUuidText(*requestId);
    return c;
}
}

double secondsSinceReferenceDate(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateMSecs + std::llround(seconds * 1000.0),
                                          Qt::UTC);
}

QByteArray encodeCreation(const Creation &c)
{
    QByteArray out;
    out.reserve(160 + c.title.size());
    out += "{\"id\":";
    appendJsonString(out, c.idText());
    out += ",\"title\":";
    appendJsonString(out, c.title);
    out += ",\"date\":";
    appendJsonNumber(out, secondsSinceReferenceDate(c.date));
    out += c.isFavorite ? ",\"isFavorite\":true" : ",\"isFavorite\":false";
    if (c.fileName) {
        out += ",\"fileName\":";
        appendJsonString(out, *c.fileName);
    }
    if (c.requestId) {
        out += ",\"requestId\":";
        appendJsonString(out, *c.requestId);
    }
    out += '}';
    return out;
}

QByteArray encodeIndex(const QList<Creation> &creations)
{
    // Written by hand so the keys keep their documented order (QJsonObject sorts them).
    QByteArray out;
    out.reserve(creations.size() * 160 + 2);
    out += '[';
    for (qsizetype i = 0; i < creations.size(); ++i) {
        if (i)
            out += ',';
        out += encodeCreation(creations.at(i));
    }
    out += ']';
    return out;
}

std::optional<QList<Creation>> decodeIndex(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    const QJsonArray array = doc.array();
    QList<Creation> creations;
    creations.reserve(array.size());
    for (const QJsonValue &value : array) {
        auto c = decodeCreation(value);
        if (!c)
            return std::nullopt;
        creations.append(std::move(*c));
    }
    return creations;
}

}
