#pragma once
// Field readers shared by the record decoders. Each reader either yields the value, treats the
// key as absent, or records why the record fails ("key: reason"); the first failure wins.
// A JSON null counts as absent for optional keys.
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVarLengthArray>
#include <optional>
#include <utility>

namespace catalog {

QString jsonTypeName(const QJsonValue &value);

// CamelCase: fields are read under their camel-case names only. AlsoSnakeCase: a field absent
// under its camel-case name is read from the first key that camelCaseKey() turns into it
// ("cover_url" for "coverUrl"), as files written in snake case have them.
enum class KeyStyle { CamelCase, AlsoSnakeCase };

// Converts a key written in snake case ("cover_url") to camel case ("coverUrl"); keys without
// underscores are unchanged, as are leading and trailing underscores.
QString camelCaseKey(const QString &key);

class JsonReader {
public:
    // With AlsoSnakeCase, a reader first tries the usual snake spelling of each field ("is_new")
    // without looking at the other keys; anySnakeSpelling builds the full table of the object's
    // snake-case keys instead (see decodeWithKeyStyle).
    explicit JsonReader(const QJsonObject &object, KeyStyle style = KeyStyle::CamelCase,
                        bool anySnakeSpelling = false);

    // Whether every key of the object was one the reader found (always true without the fast path).
    bool foundEveryKey() const;

    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    void fail(const QString &key, const QString &reason);

    bool has(QLatin1StringView key) const;
    QJsonValue value(QLatin1StringView key) const;
    KeyStyle keyStyle() const { return m_style; }

    // Strict readers: a present value of the wrong type fails the record.
    std::optional<QString> requiredText(QLatin1StringView key);
    std::optional<QString> optionalText(QLatin1StringView key);
    std::optional<QStringList> optionalTextList(QLatin1StringView key);
    std::optional<bool> optionalBool(QLatin1StringView key);
    std::optional<QMap<QString, QString>> optionalTextMap(QLatin1StringView key);

    // Lenient readers: a value of the wrong type counts as absent.
    std::optional<QString> lenientText(QLatin1StringView key) const;
    std::optional<double> lenientNumber(QLatin1StringView key) const;
    QStringList lenientTextList(QLatin1StringView key) const;
    QMap<QString, QString> lenientTextMap(QLatin1StringView key) const;

    // Decodes a map of nested records (an "i18n" object); any failure gives an empty map.
    template <typename Record>
    QMap<QString, Record> lenientRecordMap(QLatin1StringView key) const
    {
        return lenientRecordMap<Record>(key, [](const QJsonObject &json) { return Record::fromJson(json); });
    }
    template <typename Record, typename Decode>
    QMap<QString, Record> lenientRecordMap(QLatin1StringView key, Decode decode) const
    {
        QMap<QString, Record> out;
        const QJsonValue v = value(key);
        if (!v.isObject())
            return out;
        const QJsonObject map = v.toObject();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (!it.value().isObject())
                return {};
            std::optional<Record> record = decode(it.value().toObject());
            if (!record)
                return {};
            out.insert(it.key(), *record);
        }
        return out;
    }

    static std::optional<QStringList> textList(const QJsonValue &value, QString *why = nullptr);
    static std::optional<QMap<QString, QString>> textMap(const QJsonValue &value, QString *why = nullptr);

private:
    const QJsonObject &m_object;
    KeyStyle m_style;
    bool m_usualSpelling = false;
    // The fields found so far under either spelling, each once (fast path only).
    mutable QVarLengthArray<QLatin1StringView, 24> m_found;
    // Camel-case name → value of the snake-case key standing in for it (AlsoSnakeCase only).
    QVarLengthArray<std::pair<QString, QJsonValue>, 8> m_aliases;
    QString m_error;
};

// Runs decode(JsonReader &) over the object. For AlsoSnakeCase the fast reader goes first; when
// the object holds a key it did not find (an unknown key, a camel and a snake spelling of one field,
// an unusual spelling such as "is__new"), the record is decoded again with the full table, so the
// outcome is always that of the table.
template <typename Decode>
auto decodeWithKeyStyle(const QJsonObject &object, KeyStyle style, Decode decode)
{
    if (style == KeyStyle::AlsoSnakeCase) {
        JsonReader fast(object, style);
        auto result = decode(fast);
        if (fast.foundEveryKey())
            return result;
    }
    JsonReader reader(object, style, true);
    return decode(reader);
}

// Parses a URL text the way the records need: empty or unparsable gives none.
std::optional<QUrl> parseUrl(const QString &text);

}
