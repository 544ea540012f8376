/*
 * Converts the gallery's list of creations to and from its JSON index. The writer emits one
 * compact form; decodeIndex first tries CompactIndexReader, which takes little beyond that form,
 * and hands anything else to QJsonDocument and decodeCreation. Both decoders must apply the same
 * checks to ids, dates and file names, or the result would depend on how the file happens to be
 * spaced. Dates are stored as seconds since 2001 and come back as UTC times.
 */
#include "GalleryIndex.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstring>

namespace gallery {

namespace {
// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 kReferenceDateMSecs = 978307200000LL;

// Used by the general decoder only. encodeCreation and CompactIndexReader spell the same keys
// inside their literals, so a renamed key has to change in all three places.
const QString kId = QStringLiteral("id");
const QString kTitle = QStringLiteral("title");
const QString kDate = QStringLiteral("date");
const QString kIsFavorite = QStringLiteral("isFavorite");
const QString kFileName = QStringLiteral("fileName");

std::optional<QUuid> parseUuid(const QString &text)
{
    // Only the bare 8-4-4-4-12 form; QUuid alone would also take braces.
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    // fromString answers malformed text with the null id, so a null result counts only when the
    // text itself spells it.
    if (id.isNull() && text != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

// Works on the UTF-8 bytes: those of 0x80 and above belong to longer characters and pass
// unchanged, since they cannot be mistaken for a quote, a backslash or a control character.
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

// Whole values below 2^53, where a double holds integers exactly, are written without fraction or
// exponent: 720000000.0 gives 720000000, while 0.5 takes the other branch.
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
    return c;
}

// The index in the form encodeIndex writes it (no whitespace, the keys in their order) read in one
// pass straight into creations, without building a document first. Anything else, or anything
// doubtful, gives nullopt and is left to the general decoder, which then has the last word.
class CompactIndexReader
{
public:
    // Holds pointers into json without copying it, so the array must outlive the reader.
    explicit CompactIndexReader(const QByteArray &json) : m_p(json.constData()), m_end(json.constData() + json.size()) {}

    std::optional<QList<Creation>> read(qsizetype sizeHint)
    {
        if (!literal("["))
            return std::nullopt;
        QList<Creation> creations;
        creations.reserve(sizeHint);
        if (!literal("]")) {
            do {
                auto c = creation();
                if (!c)
                    return std::nullopt;
                creations.append(std::move(*c));
            } while (literal(","));
            if (!literal("]"))
                return std::nullopt;
        }
        // Even a newline after the closing bracket leaves the file to the general decoder.
        if (m_p != m_end)
            return std::nullopt;
        return creations;
    }

private:
    // Steps past the text if the input continues with it and otherwise stays put, so callers can
    // try alternatives in turn. N counts the terminating zero: "true" has N = 5 and compares 4
    // bytes.
    template <std::size_t N>
    bool literal(const char (&text)[N])
    {
        constexpr std::size_t n = N - 1;
        if (std::size_t(m_end - m_p) < n || std::memcmp(m_p, text, n) != 0)
            return false;
        m_p += n;
        return true;
    }

    std::optional<Creation> creation()
    {
        QString id, title, fileName;
        double date = 0;
        bool favorite = false;
        if (!literal("{\"id\":") || !string(&id) || !literal(",\"title\":") || !string(&title)
            || !literal(",\"date\":") || !number(&date) || !literal(",\"isFavorite\":"))
            return std::nullopt;
        if (literal("true"))
            favorite = true;
        else if (!literal("false"))
            return std::nullopt;
        // Kept apart from the text, because an empty file name is still a name, while null or a
        // missing key means none.
        bool hasFileName = false;
        if (literal(",\"fileName\":")) {
            if (!literal("null")) {
                if (!string(&fileName))
                    return std::nullopt;
                hasFileName = true;
            }
        }
        if (!literal("}"))
            return std::nullopt;
        const auto uuid = parseUuid(id);
        // The same limits as in decodeCreation. 1e12 seconds is 1e15 milliseconds, well inside
        // qint64, so the conversion below cannot overflow.
        if (!uuid || !(std::abs(date) < 1e12))
            return std::nullopt;
        Creation c;
        c.id = *uuid;
        c.title = std::move(title);
        c.date = dateFromReferenceSeconds(date);
        c.isFavorite = favorite;
        if (hasFileName)
            c.fileName = std::move(fileName);
        return c;
    }

    static int hexDigit(unsigned char c)
    {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    }

    // Well-formed UTF-8 only (no overlong forms, surrogates or code points past U+10FFFF).
    static int utf8Length(const unsigned char *p, const unsigned char *end)
    {
        // Needs p < end. Returns the length of the sequence, or 0 when it is malformed.
        const unsigned char b = *p;
        int n;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF)
            n = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            n = 3;
            // The second byte carries the tighter limits: after 0xE0 anything below 0xA0 is
            // overlong, after 0xED anything above 0x9F is a surrogate. E2 82 AC meets the plain
            // range and returns 3.
            lo = b == 0xE0 ? 0xA0 : 0x80;
            hi = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 4;
            lo = b == 0xF0 ? 0x90 : 0x80;
            hi = b == 0xF4 ? 0x8F : 0xBF;
        } else
            return 0;
        // The length test comes first, so that p[1] and the bytes after it are read only when they
        // exist.
        if (end - p < n || p[1] < lo || p[1] > hi)
            return 0;
        for (int i = 2; i < n; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return 0;
        return n;
    }

    // Works in two passes: the first finds the closing quote and checks the bytes, the second
    // resolves escapes and runs only if there were any. A failure ends the whole read, so m_p need
    // not be put back.
    bool string(QString *out)
    {
        if (m_p == m_end || *m_p != '"')
            return false;
        const auto *p = reinterpret_cast<const unsigned char *>(++m_p);
        const auto *end = reinterpret_cast<const unsigned char *>(m_end);
        const auto *start = p;
        bool escaped = false;
        while (p < end && *p != '"') {
            if (*p == '\\') {
                escaped = true;
                if (end - p < 2)
                    return false;
                // Skips the escaped character with its backslash, so an escaped quote does not end
                // the text. The second pass decides which escapes are allowed.
                p += 2;
            } else if (*p < 0x20) {
                return false;
            } else if (*p < 0x80) {
                ++p;
            } else {
                const int n = utf8Length(p, end);
                if (!n)
                    return false;
                p += n;
            }
        }
        if (p == end)
            return false;
        const auto length = qsizetype(p - start);
        m_p = reinterpret_cast<const char *>(p + 1);
        if (!escaped) {
            *out = QString::fromUtf8(reinterpret_cast<const char *>(start), length);
            return true;
        }
        QByteArray text;
        text.reserve(length);
        // The ++q after a backslash stays before p, as the first pass stepped over both bytes
        // together.
        for (const auto *q = start; q < p; ++q) {
            if (*q != '\\') {
                text += char(*q);
                continue;
            }
            switch (*++q) {
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            case '/': text += '/'; break;
            case 'b': text += '\b'; break;
            case 'f': text += '\f'; break;
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'u': {
                // Control characters are what the index escapes; the rest goes the general way.
                if (p - q < 5)
                    return false;
                unsigned value = 0;
                for (int i = 1; i <= 4; ++i) {
                    const int digit = hexDigit(q[i]);
                    if (digit < 0)
                        return false;
                    value = value * 16 + unsigned(digit);
                }
                // The buffer holds UTF-8, where only values below 0x80 are a single byte; larger
                // ones need more than this append.
                if (value >= 0x80)
                    return false;
                text += char(value);
                q += 4;
                break;
            }
            default:
                return false;
            }
        }
        *out = QString::fromUtf8(text);
        return true;
    }

    // Checks the grammar before converting, since from_chars also takes forms that JSON forbids,
    // such as "inf". In "-12.5e3" the sign, 12, .5 and e3 are passed in turn, then all seven
    // characters convert to -12500.
    bool number(double *out)
    {
        // JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
        const char *p = m_p;
        const auto digits = [&] {
            const char *from = p;
            while (p < m_end && *p >= '0' && *p <= '9')
                ++p;
            return p > from;
        };
        if (p < m_end && *p == '-')
            ++p;
        // A leading 0 stands alone: in "012" the scan stops after it, and the literal expected
        // next fails on the 1.
        if (p < m_end && *p == '0')
            ++p;
        else if (!digits())
            return false;
        if (p < m_end && *p == '.') {
            ++p;
            if (!digits())
                return false;
        }
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < m_end && (*p == '+' || *p == '-'))
                ++p;
            if (!digits())
                return false;
        }
        // Does not depend on the locale's decimal separator. A value out of range, such as 1e999,
        // is an error.
        const auto [end, error] = std::from_chars(m_p, p, *out);
        if (error != std::errc() || end != p)
            return false;
        m_p = p;
        return true;
    }

    const char *m_p;
    const char *m_end;
};
}

double secondsSinceReferenceDate(const QDateTime &date)
{
    // The difference is taken in whole milliseconds before it becomes a double: 978307201500 gives
    // 1500 and then 1.5.
    return double(date.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    // Rounds instead of truncating, as seconds * 1000 can land just under the whole millisecond.
    // Callers must bound the seconds first; both decoders refuse 1e12 and beyond.
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateMSecs + std::llround(seconds * 1000.0),
                                          Qt::UTC);
}

QByteArray encodeCreation(const Creation &c)
{
    // A change of key order or spacing here that CompactIndexReader does not follow sends every
    // index with creations in it through the general decoder.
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
    // About 130 bytes a creation in the compact form.
    if (auto creations = CompactIndexReader(json).read(json.size() / 128 + 1))
        return creations;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    const QJsonArray array = doc.array();
    QList<Creation> creations;
    creations.reserve(array.size());
    for (const QJsonValue &value : array) {
        auto c = decodeCreation(value);
        // One bad entry rejects the whole index, so a shortened list is not returned as if it were
        // complete.
        if (!c)
            return std::nullopt;
        creations.append(std::move(*c));
    }
    return creations;
}

}
