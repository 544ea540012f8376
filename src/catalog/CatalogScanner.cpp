/*
 * Reads a JSON array of template records in a single left-to-right pass. Scanner holds the
 * position and knows only JSON grammar; it hands keys and elements to callbacks, and fieldOf turns
 * a key into a Field so that scanTemplate and localization can choose the matching read. Failure
 * travels upwards as false or nullopt, and since the position is not rewound, the first record
 * that fails ends the scan. Defaults and expiry rules are applied only after a record's object has
 * closed, because its members may come in any order.
 */
#include "CatalogScanner.h"

#include "JsonReader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace catalog {
namespace {

// Each value doubles as a bit number in the mask kept by firstTime: Id is bit 0 and Countries bit
// 20, so the set has to fit in an unsigned.
enum Field : int {
    Id, Title, Subtitle, Category, Prompt, Kind, Inputs, AspectRatio, Options, TextPlaceholder, TextDefault,
    CoverUrl, ImageUrl, Icon, Colors, IsTrending, IsNew, NewUntil, TrendingUntil, I18n, Countries, Unknown
};

// The field a key names under its camel or usual snake spelling; compared in place, by length first.
Field fieldOf(std::string_view k)
{
    // Compares exactly k.size() bytes, so a name must stand under the case of its own length: a
    // shorter one would be read past its end, and a longer one would match on its prefix alone.
    auto is = [&](const char *name) { return std::memcmp(k.data(), name, k.size()) == 0; };
    switch (k.size()) {
    case 2: return is("id") ? Id : Unknown;
    case 4: return is("kind") ? Kind : is("i18n") ? I18n : is("icon") ? Icon : Unknown;
    case 5: return is("title") ? Title : is("isNew") ? IsNew : Unknown;
    case 6: return is("prompt") ? Prompt : is("inputs") ? Inputs : is("colors") ? Colors : is("is_new") ? IsNew : Unknown;
    case 7: return is("options") ? Options : Unknown;
    case 8:
        return is("subtitle") ? Subtitle : is("category") ? Category : is("coverUrl") ? CoverUrl
             : is("imageUrl") ? ImageUrl : is("newUntil") ? NewUntil : Unknown;
    case 9:
        return is("countries") ? Countries : is("cover_url") ? CoverUrl : is("image_url") ? ImageUrl
             : is("new_until") ? NewUntil : Unknown;
    case 10: return is("isTrending") ? IsTrending : Unknown;
    case 11: return is("aspectRatio") ? AspectRatio : is("textDefault") ? TextDefault : is("is_trending") ? IsTrending : Unknown;
    case 12: return is("aspect_ratio") ? AspectRatio : is("text_default") ? TextDefault : Unknown;
    case 13: return is("trendingUntil") ? TrendingUntil : Unknown;
    case 14: return is("trending_until") ? TrendingUntil : Unknown;
    case 15: return is("textPlaceholder") ? TextPlaceholder : Unknown;
    case 16: return is("text_placeholder") ? TextPlaceholder : Unknown;
    }
    return Unknown;
}

// Any failure means "give up" (the caller falls back), never "the record is invalid".
class Scanner {
public:
    // The range is half open and borrowed. The bytes must outlive the scanner, and also the key
    // and literal views it hands out, which point straight into them.
    Scanner(const char *begin, const char *end) : p(begin), end(end) {}

    bool atEnd()
    {
        skipSpace();
        return p == end;
    }

    // Steps over c only when it is the next character after white space. On false only that space
    // is consumed, so the caller can try something else at the same place.
    bool eat(char c)
    {
        skipSpace();
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }

    // "[" then nothing or values separated by commas, then "]"; each value read by `item`.
    template<typename Item>
    bool list(Item item)
    {
        if (!eat('['))
            return false;
        if (eat(']'))
            return true;
        // Once a comma is eaten another item has to follow, so ["a",] fails: the item read finds
        // the bracket instead of a value.
        do {
            if (!item())
                return false;
        } while (eat(','));
        return eat(']');
    }

    // "{" then members, "}"; `member` gets each key's raw text (keys with escapes give up).
    template<typename Member>
    bool object(Member member)
    {
        if (!eat('{'))
            return false;
        if (eat('}'))
            return true;
        do {
            std::string_view key;
            if (!rawKey(key) || !eat(':') || !member(key))
                return false;
        } while (eat(','));
        return eat('}');
    }

    bool text(QString &out)
    {
        skipSpace();
        if (p == end || *p != '"')
            return false;
        const char *begin = ++p;
        // Stays true while only bytes below 0x80 are seen. Those mean the same in Latin-1 and
        // UTF-8, so the cheaper conversion gives the same text.
        bool ascii = true;
        while (p < end) {
            // Unsigned because a plain char may be negative, and bytes from 0x80 up would then be
            // taken for control characters below 0x20.
            const unsigned char c = *p;
            if (c == '"') {
                out = ascii ? QString::fromLatin1(begin, p - begin) : QString::fromUtf8(begin, p - begin);
                ++p;
                return true;
            }
            // At this point p is on the backslash and begin on the first character of the text;
            // escapedText relies on both to take over what was already checked.
            if (c == '\\')
                return escapedText(begin, out);
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                if (!utf8Sequence())
                    return false;
                ascii = false;
                continue;
            }
            ++p;
        }
        return false;
    }

    bool boolean(bool &out)
    {
        skipSpace();
        // What follows the word is not looked at here. In "truex" the x is refused by the caller,
        // which next expects a comma or a closing bracket.
        if (end - p >= 4 && std::memcmp(p, "true", 4) == 0) {
            p += 4;
            out = true;
            return true;
        }
        if (end - p >= 5 && std::memcmp(p, "false", 5) == 0) {
            p += 5;
            out = false;
            return true;
        }
        return false;
    }

    // A JSON number; `integer` tells whether it was written without fraction or exponent.
    bool number(double &out, std::string_view *literal = nullptr, bool *integer = nullptr)
    {
        skipSpace();
        const char *begin = p;
        if (p < end && *p == '-')
            ++p;
        // At least one digit is needed, and a leading zero must stand alone: 0, -0 and 0.5 pass
        // this test, while 01 and a bare minus sign do not.
        if (p == end || !isDigit(*p) || (*p == '0' && p + 1 < end && isDigit(p[1])))
            return false;
        while (p < end && isDigit(*p))
            ++p;
        bool whole = true;
        if (p < end && *p == '.') {
            whole = false;
            if (++p == end || !isDigit(*p))
                return false;
            while (p < end && isDigit(*p))
                ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            whole = false;
            if (++p < end && (*p == '+' || *p == '-'))
                ++p;
            if (p == end || !isDigit(*p))
                return false;
            while (p < end && isDigit(*p))
                ++p;
        }
        // The loops above settle the grammar and from_chars only converts, independent of the
        // locale. It must stop exactly at p, and a number too large for a double, such as 1e999,
        // is refused rather than turned into infinity.
        const auto [ptr, ec] = std::from_chars(begin, p, out);
        if (ec != std::errc() || ptr != p || !std::isfinite(out))
            return false;
        if (literal)
            *literal = std::string_view(begin, size_t(p - begin));
        if (integer)
            *integer = whole;
        return true;
    }

    bool textList(QStringList &out)
    {
        return list([&] {
            QString element;
            if (!text(element))
                return false;
            out.append(std::move(element));
            return true;
        });
    }

    // "{" then members keyed by data (language codes, option values): keys decoded as texts, a
    // repeated key gives up.
    template<typename Value>
    bool dataObject(QMap<QString, Value> &out, bool (*read)(Scanner &, Value &))
    {
        // Unlike object, this decodes its keys, because they become data in the map; a language
        // code or option value may therefore contain escapes.
        if (!eat('{'))
            return false;
        if (eat('}'))
            return true;
        do {
            QString key;
            if (!text(key) || !eat(':'))
                return false;
            Value value;
            if (!read(*this, value))
                return false;
            // Inserting an existing key replaces its value and leaves the size as it was, which is
            // how a repeat is noticed without a second lookup.
            const qsizetype before = out.size();
            out.insert(std::move(key), std::move(value));
            if (out.size() == before)
                return false;
        } while (eat(','));
        return eat('}');
    }

    bool textMap(QMap<QString, QString> &out)
    {
        return dataObject<QString>(out, [](Scanner &in, QString &value) { return in.text(value); });
    }

    // A value of a key no field reads: checked and passed over, nesting kept shallow.
    bool skipValue(int depth = 0)
    {
        // The outermost value has depth 0 and each array or object adds one, so a value at depth
        // 33 is refused. This bounds the recursion, and with it the stack used by nested input.
        if (depth > 32)
            return false;
        skipSpace();
        if (p == end)
            return false;
        switch (*p) {
        case '"': {
            // The text is decoded although it is thrown away, so that a bad escape or malformed
            // UTF-8 in an unread value still makes the scan give up.
            QString ignored;
            return text(ignored);
        }
        case '[': return list([&] { return skipValue(depth + 1); });
        case '{': return object([&](std::string_view) { return skipValue(depth + 1); });
        case 't':
        case 'f': {
            bool ignored;
            return boolean(ignored);
        }
        case 'n':
            if (end - p >= 4 && std::memcmp(p, "null", 4) == 0) {
                p += 4;
                return true;
            }
            return false;
        // Whatever has no case above must be a number; a stray character such as a closing bracket
        // fails inside number.
        default: {
            double ignored;
            return number(ignored);
        }
        }
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }

    bool rawKey(std::string_view &out)
    {
        skipSpace();
        if (p == end || *p != '"')
            return false;
        const char *begin = ++p;
        while (p < end && *p != '"') {
            const unsigned char c = *p;
            if (c == '\\' || c < 0x20)
                return false;
            if (c >= 0x80) {
                if (!utf8Sequence())
                    return false;
                continue;
            }
            ++p;
        }
        if (p == end)
            return false;
        out = std::string_view(begin, size_t(p - begin));
        ++p;
        return true;
    }

    // One well-formed UTF-8 sequence of two to four bytes at p, stepped over. Overlong forms,
    // surrogates, code points past U+10FFFF and noncharacters give up.
    bool utf8Sequence()
    {
        const auto *s = reinterpret_cast<const unsigned char *>(p);
        const qsizetype left = end - p;
        char32_t cp;
        int n;
        // The lead byte gives the length and the first payload bits. C0 and C1 are left out
        // because they could only start overlong forms, and F5 and above because they lie past the
        // last code point.
        if (s[0] >= 0xC2 && s[0] <= 0xDF) {
            n = 2;
            cp = s[0] & 0x1F;
        } else if (s[0] >= 0xE0 && s[0] <= 0xEF) {
            n = 3;
            cp = s[0] & 0x0F;
        } else if (s[0] >= 0xF0 && s[0] <= 0xF4) {
            n = 4;
            cp = s[0] & 0x07;
        } else {
            return false;
        }
        // Has to come before the loop, which reads s[1] to s[n - 1] without looking at the end
        // again.
        if (left < n)
            return false;
        for (int i = 1; i < n; ++i) {
            if ((s[i] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits. For E2 82 AC, cp goes from 0x2 to 0x82 and
            // then to 0x20AC.
            cp = (cp << 6) | (s[i] & 0x3F);
        }
        // The length bounds catch overlong forms that the lead byte alone cannot, such as E0 80
        // 80. The last test matches the two final code points of every plane, for example U+FFFE
        // and U+1FFFF.
        if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)
            || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE)
            return false;
        p += n;
        return true;
    }

    // The rest of a text holding escapes, from its start; \u escapes of surrogates give up.
    bool escapedText(const char *begin, QString &out)
    {
        QString result = QString::fromUtf8(begin, p - begin);
        // Start of the plain characters not yet copied to result. They are copied in one piece
        // when an escape or the closing quote is met. For a\nb, "a" is taken over above, the
        // escape adds a line feed, and "b" is copied at the closing quote.
        const char *run = p;
        auto flush = [&] {
            result += QString::fromUtf8(run, p - run);
        };
        while (p < end) {
            const unsigned char c = *p;
            if (c == '"') {
                flush();
                ++p;
                out = std::move(result);
                return true;
            }
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                if (!utf8Sequence())
                    return false;
                continue;
            }
            if (c != '\\') {
                ++p;
                continue;
            }
            // Copies the run before p moves past the backslash, so that the backslash itself stays
            // out of the result.
            flush();
            if (++p == end)
                return false;
            char16_t unit;
            switch (*p) {
            case '"': unit = u'"'; break;
            case '\\': unit = u'\\'; break;
            case '/': unit = u'/'; break;
            case 'b': unit = u'\b'; break;
            case 'f': unit = u'\f'; break;
            case 'n': unit = u'\n'; break;
            case 'r': unit = u'\r'; break;
            case 't': unit = u'\t'; break;
            case 'u': {
                // p is on the u, so five bytes are needed: the letter and its four hex digits.
                if (end - p < 5)
                    return false;
                unsigned value = 0;
                for (int i = 1; i <= 4; ++i) {
                    const char h = p[i];
                    const int digit = isDigit(h) ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                                                          : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
                    if (digit < 0)
                        return false;
                    // Shifts in four bits per digit: 00e9 gives 0, 0, 0xE and finally 0xE9.
                    value = value << 4 | unsigned(digit);
                }
                if (value >= 0xD800 && value <= 0xDFFF)
                    return false;
                unit = char16_t(value);
                // Leaves p on the last hex digit, just as the short escapes leave it on their
                // letter, so the shared step below moves past either kind.
                p += 4;
                break;
            }
            default: return false;
            }
            result += QChar(unit);
            run = ++p;
        }
        return false;
    }

    const char *p;
    const char *end;
};

// A key no field reads. One whose snake spelling is unusual ("cover__url") may still stand in for a
// field in the document decoder, so that gives up.
bool ignorable(std::string_view key)
{
    // Without an underscore there is no snake spelling to convert, and fieldOf has already been
    // asked about the key as it stands.
    if (key.find('_') == std::string_view::npos)
        return true;
    const QByteArray camel = camelCaseKey(QString::fromUtf8(key.data(), qsizetype(key.size()))).toUtf8();
    return fieldOf(std::string_view(camel.constData(), size_t(camel.size()))) == Unknown;
}

// Marks a field as read; a second time (both spellings, or a repeated key) gives up.
bool firstTime(unsigned &seen, Field field)
{
    // Unknown keys are not tracked, so they may repeat; their values are skipped and cannot
    // conflict.
    if (field == Unknown)
        return true;
    if (seen & (1u << field))
        return false;
    seen |= 1u << field;
    return true;
}

bool localization(Scanner &in, TemplateLocalization &out);
// Reads one language's overrides. A member gets a value only when its key is present, so an empty
// text stays distinct from an absent one. Known fields that have no place here, such as "icon",
// are checked and skipped like unknown keys.
bool localization(Scanner &in, TemplateLocalization &out)
{
    unsigned seen = 0;
    return in.object([&](std::string_view key) {
        const Field field = fieldOf(key);
        if (!firstTime(seen, field))
            return false;
        switch (field) {
        case Title: return in.text(out.title.emplace());
        case Subtitle: return in.text(out.subtitle.emplace());
        case TextPlaceholder: return in.text(out.textPlaceholder.emplace());
        case Inputs: return in.textList(out.inputs.emplace());
        case Options: return in.textMap(out.options.emplace());
        default: return ignorable(key) && in.skipValue();
        }
    });
}

// Fields that need a default or a combined rule are first collected in optionals; the others go
// straight into t. Returns nullopt when the object cannot be read or lacks an id or title, and the
// record is then not added.
std::optional<Template> scanTemplate(Scanner &in, double now)
{
    Template t;
    unsigned seen = 0;
    std::optional<QString> title, subtitle, category, prompt, kind, coverUrl, imageUrl;
    std::optional<QStringList> inputs;
    std::optional<bool> isTrending, isNew;
    std::optional<double> newUntil, trendingUntil;
    const bool ok = in.object([&](std::string_view key) {
        const Field field = fieldOf(key);
        if (!firstTime(seen, field))
            return false;
        switch (field) {
        case Id: {
            // An id may be a text or an integer; 42 becomes the text "42". A number written as
            // 42.0 or 4e1 gives up, because its text form would depend on how it is converted.
            if (in.text(t.id))
                return true;
            double number;
            std::string_view literal;
            bool integer = false;
            if (!in.number(number, &literal, &integer) || !integer)
                return false;
            // Read again from the literal as an integer, since a double cannot hold every 64-bit
            // value exactly and a large id would change.
            qint64 value;
            const auto [ptr, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
            // "-0" stays with the document decoder, as do integers past 64 bits
            if (ec != std::errc() || ptr != literal.data() + literal.size() || literal == "-0")
                return false;
            t.id = QString::number(value);
            return true;
        }
        case Title: return in.text(title.emplace());
        case Subtitle: return in.text(subtitle.emplace());
        case Category: return in.text(category.emplace());
        case Prompt: return in.text(prompt.emplace());
        case Kind: return in.text(kind.emplace());
        case Inputs: return in.textList(inputs.emplace());
        case AspectRatio: return in.text(t.aspectRatio.emplace());
        case Options: return in.textList(t.options.emplace());
        case TextPlaceholder: return in.text(t.textPlaceholder.emplace());
        case TextDefault: return in.text(t.textDefault.emplace());
        case CoverUrl: return in.text(coverUrl.emplace());
        case ImageUrl: return in.text(imageUrl.emplace());
        case Icon: return in.text(t.icon.emplace());
        case Colors: return in.textList(t.colors.emplace());
        case IsTrending: return in.boolean(isTrending.emplace());
        case IsNew: return in.boolean(isNew.emplace());
        case NewUntil: return in.number(newUntil.emplace());
        case TrendingUntil: return in.number(trendingUntil.emplace());
        case Countries: return in.textList(t.countries);
        case I18n: return in.dataObject<TemplateLocalization>(t.i18n, localization);
        case Unknown: return ignorable(key) && in.skipValue();
        }
        return false;
    });
    // The id is written directly to t, so its bit in seen is what tells whether the key was
    // present.
    if (!ok || !(seen & (1u << Id)) || !title)
        return std::nullopt;

    // The rules of decodeTemplate, on fields that all had their expected types.
    t.title = std::move(*title);
    t.subtitle = subtitle.value_or(QString());
    // Without the key, t keeps the category that Template itself starts with; the same goes for
    // inputs below.
    if (category)
        t.category = std::move(*category);
    t.prompt = prompt.value_or(QString());
    // A kind that is not recognized does not fail the record but falls back to this one.
    t.kind = Template::kindFromRawValue(kind.value_or(QString())).value_or(Template::Kind::Gemini);
    if (inputs)
        t.inputs = std::move(*inputs);
    // For these four fields an empty value counts as absent, so users of the template need to test
    // only for presence. Icon and colors are kept as read.
    if (t.aspectRatio && t.aspectRatio->isEmpty())
        t.aspectRatio.reset();
    if (t.options && t.options->isEmpty())
        t.options.reset();
    if (t.textPlaceholder && t.textPlaceholder->isEmpty())
        t.textPlaceholder.reset();
    if (t.textDefault && t.textDefault->isEmpty())
        t.textDefault.reset();
    // The cover URL wins over the image URL, and an empty text passes the turn to the next. The
    // choice falls on the first non-empty text, before it is parsed.
    for (const std::optional<QString> *url : {&coverUrl, &imageUrl}) {
        if (*url && !(*url)->isEmpty()) {
            t.coverUrl = parseUrl(**url);
            break;
        }
    }
    // The flag must be set and its limit, if given, must still lie ahead. The limit is exclusive:
    // with now at 100, an end of 100 already turns the flag off and 101 keeps it on.
    t.isTrending = isTrending.value_or(false) && (!trendingUntil || now < *trendingUntil);
    t.isNew = isNew.value_or(false) && (!newUntil || now < *newUntil);
    return t;
}

}

ScannedCatalog scanResourceCatalog(const QByteArray &json, double now)
{
    Scanner in(json.constData(), json.constData() + json.size());
    ScannedCatalog out;
    // Templates are added one by one as they are read, so when a later record fails, those before
    // it remain in the result.
    const bool ok = in.list([&] {
        auto t = scanTemplate(in, now);
        if (!t)
            return false;
        out.templates.append(std::move(*t));
        return true;
    });
    // Only white space may follow the closing bracket; anything more leaves the result incomplete
    // although the templates were all read.
    out.complete = ok && in.atEnd();
    return out;
}

}
