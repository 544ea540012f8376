/*
 * Reads typed fields out of one JSON object for the record decoders. Each field reader looks its
 * key up through value(), the one place that deals with snake-case spellings, and then returns the
 * value, treats it as absent or calls fail(). A failure does not stop the decoding: the caller
 * reads on and must check failed() before it uses a required value. The reader keeps a reference
 * to the object, not a copy, so the object has to outlive it.
 */
#include "JsonReader.h"

#include <QJsonArray>
#include <algorithm>
#include <cctype>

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

// Outer underscores stay and inner runs count as one break: "_cover__url_" becomes "_coverUrl_".
// The first word keeps its case and later ones are lowered after their first letter, so
// "IMAGE_URL" becomes "IMAGEUrl".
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
    // A key made only of underscores has no word to convert.
    if (begin == end)
        return key;
    // One pass: the first word as written, each later one capitalised, empty words skipped.
    QString out;
    out.reserve(key.size());
    out += QStringView(key).first(begin);
    bool first = true;
    for (qsizetype i = begin; i < end;) {
        if (key[i] == QLatin1Char('_')) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < end && key[j] != QLatin1Char('_'))
            ++j;
        const QStringView word = QStringView(key).sliced(i, j - i);
        const bool ascii = std::all_of(word.begin(), word.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (first) {
            out += word;
        } else if (ascii) {
            out += QChar(QLatin1Char(char(std::toupper(word[0].toLatin1()))));
            for (const QChar c : word.sliced(1))
                out += QChar(QLatin1Char(char(std::tolower(c.toLatin1()))));
        } else {
            // Letters outside ASCII need QString's conversion, where one letter may turn into two,
            // as "ß" does into "SS".
            out += word.first(1).toString().toUpper() + word.sliced(1).toString().toLower();
        }
        first = false;
        i = j;
    }
    out += QStringView(key).sliced(end);
    return out;
}

JsonReader::JsonReader(const QJsonObject &object, KeyStyle style, bool anySnakeSpelling)
    : m_object(object)
    , m_style(style)
    , m_usualSpelling(style == KeyStyle::AlsoSnakeCase && !anySnakeSpelling)
{
    // Camel-case readers and the fast path look names up directly, so only the full mode pays for
    // building the table.
    if (style != KeyStyle::AlsoSnakeCase || m_usualSpelling)
        return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        if (!key.contains(QLatin1Char('_')))
            continue;
        QString converted = camelCaseKey(key);
        // A field present in camel case wins over its snake spelling, and a key such as "_id",
        // which converts to itself, needs no alias.
        if (converted == key || object.contains(converted))
            continue;
        // "is__new" and "is_new" both convert to "isNew"; the first one met in the object keeps
        // the name.
        const bool taken = std::any_of(m_aliases.cbegin(), m_aliases.cend(),
                                       [&](const auto &alias) { return alias.first == converted; });
        if (!taken)
            m_aliases.emplace_back(std::move(converted), it.value());
    }
}

bool JsonReader::foundEveryKey() const
{
    // Found fields are listed once each, so equal sizes mean no key was left over. An object with
    // both "isNew" and "is_new" has two keys but one found field, which makes decodeWithKeyStyle()
    // decode it again with the table.
    return !m_usualSpelling || m_found.size() == m_object.size();
}

QJsonValue JsonReader::value(QLatin1StringView key) const
{
    QJsonValue v = m_object.value(key);
    if (m_usualSpelling) {
        if (v.isUndefined()) {
            // "textPlaceholder" → "text_placeholder", in a buffer on the stack.
            char snake[64];
            qsizetype n = 0;
            bool upper = false;
            for (const char c : key) {
                // A capital writes two characters, so room for both is checked before either is
                // stored.
                if (n + 2 > qsizetype(sizeof snake))
                    return v; // no field name is this long
                if (c >= 'A' && c <= 'Z') {
                    snake[n++] = '_';
                    snake[n++] = char(c - 'A' + 'a');
                    upper = true;
                } else {
                    snake[n++] = c;
                }
            }
            // Without a capital the snake spelling is the key already tried, so a second lookup
            // could not help.
            if (upper)
                v = m_object.value(QLatin1StringView(snake, n));
        }
        // Reading a field twice must not count it twice, or foundEveryKey() would compare wrong
        // sizes. A null value counts as found. Only views are stored, so the key texts must
        // outlive the reader, as string literals do.
        if (!v.isUndefined() && !m_found.contains(key))
            m_found.append(key);
        return v;
    }
    if (v.isUndefined()) {
        for (const auto &alias : m_aliases)
            if (alias.first == key)
                return alias.second;
    }
    return v;
}

void JsonReader::fail(const QString &key, const QString &reason)
{
    // An empty error text is what failed() takes for success; the ": " added here keeps it
    // non-empty whatever the key and reason are.
    if (m_error.isEmpty())
        m_error = key + QStringLiteral(": ") + reason;
}

bool JsonReader::has(QLatin1StringView key) const
{
    const QJsonValue v = value(key);
    return !v.isUndefined() && !v.isNull();
}

// Unlike the optional readers, this one fails on null as well as on a missing key. Empty text is
// accepted.
std::optional<QString> JsonReader::requiredText(QLatin1StringView key)
{
    const QJsonValue v = value(key);
    if (v.isString())
        return v.toString();
    fail(key, v.isUndefined() ? QStringLiteral("missing")
                              : QStringLiteral("expected text, found ") + jsonTypeName(v));
    return std::nullopt;
}

std::optional<QString> JsonReader::optionalText(QLatin1StringView key)
{
    const QJsonValue v = value(key);
    if (v.isString())
        return v.toString();
    if (!v.isUndefined() && !v.isNull())
        fail(key, QStringLiteral("expected text, found ") + jsonTypeName(v));
    return std::nullopt;
}

// All or nothing: one element that is not text discards the list, so ["a", 3] gives none with the
// reason "element 1 is a number". The strict readers pass why to report it, the lenient ones leave
// it null.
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

// Works like textList(): a single value that is not text discards the whole map, and the reason
// names its key.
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
    const QJsonValue v = value(key);
    // Absence is settled first because textList() would report a missing or null value as a wrong
    // type.
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    QString why;
    auto list = textList(v, &why);
    if (!list)
        fail(key, why);
    return list;
}

// Nothing is converted: the number 1 or the text "true" fails the record.
std::optional<bool> JsonReader::optionalBool(QLatin1StringView key)
{
    const QJsonValue v = value(key);
    if (v.isBool())
        return v.toBool();
    if (!v.isUndefined() && !v.isNull())
        fail(key, QStringLiteral("expected a boolean, found ") + jsonTypeName(v));
    return std::nullopt;
}

std::optional<QMap<QString, QString>> JsonReader::optionalTextMap(QLatin1StringView key)
{
    const QJsonValue v = value(key);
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
    const QJsonValue v = value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<double> JsonReader::lenientNumber(QLatin1StringView key) const
{
    const QJsonValue v = value(key);
    return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

QStringList JsonReader::lenientTextList(QLatin1StringView key) const
{
    // A missing key arrives as an undefined value, which textList() rejects like any other
    // non-list, so it also ends as an empty list.
    return textList(value(key)).value_or(QStringList());
}

QMap<QString, QString> JsonReader::lenientTextMap(QLatin1StringView key) const
{
    return textMap(value(key)).value_or(QMap<QString, QString>());
}

std::optional<QUrl> parseUrl(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode rejects malformed text that the default tolerant mode would try to repair.
    // Relative addresses still pass.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

}
