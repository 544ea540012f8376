/*
 * Turns a JSON object into a Template and answers what to show for it in the current language and
 * region. Decoding runs in two stages over one JsonReader: strict reads whose failure rejects the
 * object, then lenient reads that are not checked for failure. The localized getters look up the
 * i18n entry at each call and fall back, text by text, to the template's own. The trending and new
 * flags are settled while decoding; the end times behind them are not stored.
 */
#include "Template.h"

#include "Color.h"
#include "HashSupport.h"
#include "JsonReader.h"
#include "Localization.h"
#include "ResourceCatalog.h"

#include <QDateTime>
#include <cmath>

using catalog::JsonReader;

namespace {

// "id" may be an integer (kept as its decimal text) or text. The JSON parser keeps every integer that
// fits in 64 bits exactly (also beyond 2^53); any other number is rejected rather than rounded.
std::optional<QString> readId(JsonReader &reader)
{
    // Every path that returns nullopt calls reader.fail first, because decodeTemplate dereferences
    // the id after testing only reader.failed().
    const QJsonValue v = reader.value(QLatin1StringView("id"));
    if (v.isDouble()) {
        // The variant's type tells a number held as a 64-bit integer from one held as a double: 42
        // becomes "42", while 1e300 fails as "integer out of range" and 1.5 as "number is not an
        // integer".
        const QVariant number = v.toVariant();
        if (number.typeId() == QMetaType::LongLong)
            return QString::number(number.toLongLong());
        const double d = v.toDouble();
        reader.fail(QStringLiteral("id"), std::isfinite(d) && std::trunc(d) == d
                                              ? QStringLiteral("integer out of range")
                                              : QStringLiteral("number is not an integer"));
        return std::nullopt;
    }
    if (v.isString())
        return v.toString();
    reader.fail(QStringLiteral("id"), v.isUndefined() ? QStringLiteral("missing")
                                                      : QStringLiteral("expected an integer or text, found ")
                                                            + catalog::jsonTypeName(v));
    return std::nullopt;
}

// Makes empty text count as absent, so that has_value() alone tells whether there is something to
// use.
std::optional<QString> nonEmpty(std::optional<QString> text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// Flagged and still inside its window (an absent end means no end).
bool flagInWindow(std::optional<bool> flag, std::optional<double> until, double now)
{
    // The end itself is outside the window: with until = 100 the flag holds at now = 99.9 and is
    // off at 100. An end without the flag has no effect.
    return flag.value_or(false) && (!until || now < *until);
}

}

namespace {

std::optional<TemplateLocalization> decodeLocalization(JsonReader &reader, QString *error)
{
    TemplateLocalization out;
    out.title = reader.optionalText(QLatin1StringView("title"));
    out.subtitle = reader.optionalText(QLatin1StringView("subtitle"));
    out.inputs = reader.optionalTextList(QLatin1StringView("inputs"));
    out.textPlaceholder = reader.optionalText(QLatin1StringView("textPlaceholder"));
    out.options = reader.optionalTextMap(QLatin1StringView("options"));
    if (reader.failed()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return out;
}

}

std::optional<TemplateLocalization> TemplateLocalization::fromJson(const QJsonObject &json, QString *error)
{
    JsonReader reader(json);
    return decodeLocalization(reader, error);
}

size_t qHash(const TemplateLocalization &value, size_t seed) noexcept
{
    using namespace catalog;
    seed = hashOptional(value.title, seed);
    seed = hashOptional(value.subtitle, seed);
    seed = hashOptional(value.inputs, seed);
    seed = hashOptional(value.textPlaceholder, seed);
    return hashOptionalMap(value.options, seed);
}

std::optional<Template> Template::fromJson(const QJsonObject &json, QString *error)
{
    // The clock is read once here, so both windows of the template are judged at the same moment.
    return fromJsonAt(json, catalog::nowSeconds(), error);
}

std::optional<Template> Template::fromJsonAt(const QJsonObject &json, double now, QString *error)
{
    return catalog::decodeTemplate(json, now, error, catalog::KeyStyle::CamelCase);
}

std::optional<Template> catalog::decodeTemplate(const QJsonObject &json, double now, QString *error, KeyStyle keys)
{
    QString why; // of the pass that decides
    auto t = decodeWithKeyStyle(json, keys, [&](JsonReader &reader) {
        // Starts each pass with an empty message, so that one from an earlier pass cannot stand
        // for this one.
        why.clear();
        return decodeTemplate(reader, now, &why);
    });
    if (!t && error)
        *error = why;
    return t;
}

std::optional<Template> catalog::decodeTemplate(JsonReader &reader, double now, QString *error)
{
    // Taken from the reader so that the nested i18n objects further down are read in the same key
    // style as the template around them.
    const KeyStyle keys = reader.keyStyle();
    Template t;
    const auto id = readId(reader);
    const auto title = reader.requiredText(QLatin1StringView("title"));
    const auto subtitle = reader.optionalText(QLatin1StringView("subtitle"));
    const auto category = reader.optionalText(QLatin1StringView("category"));
    const auto prompt = reader.optionalText(QLatin1StringView("prompt"));
    const auto inputs = reader.optionalTextList(QLatin1StringView("inputs"));
    t.aspectRatio = nonEmpty(reader.optionalText(QLatin1StringView("aspectRatio")));
    t.options = reader.optionalTextList(QLatin1StringView("options"));
    t.textPlaceholder = nonEmpty(reader.optionalText(QLatin1StringView("textPlaceholder")));
    t.textDefault = nonEmpty(reader.optionalText(QLatin1StringView("textDefault")));
    t.icon = reader.optionalText(QLatin1StringView("icon"));
    t.colors = reader.optionalTextList(QLatin1StringView("colors"));
    const auto isTrending = reader.optionalBool(QLatin1StringView("isTrending"));
    const auto isNew = reader.optionalBool(QLatin1StringView("isNew"));
    // This check must stay ahead of *id and *title, which are dereferenced without another test.
    // After it, this function returns a template whatever the remaining reads find.
    if (reader.failed()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }

    t.id = *id;
    t.title = *title;
    t.subtitle = subtitle.value_or(QString());
    t.category = category.value_or(QStringLiteral("Trending"));
    t.prompt = prompt.value_or(QString());
    // A kind that is missing or unknown, say "video", ends up as Gemini: kindFromRawValue gives
    // nullopt for both "" and an unlisted name.
    t.kind = Template::kindFromRawValue(reader.lenientText(QLatin1StringView("kind")).value_or(QString()))
                 .value_or(Template::Kind::Gemini);
    if (inputs)
        t.inputs = *inputs;
    // hasOptions() only asks whether the optional is set, so an empty list must be removed for it
    // to answer false.
    if (t.options && t.options->isEmpty())
        t.options.reset();

    // The first key with non-empty text wins, in this order. The loop stops there whatever
    // parseUrl makes of the text, so a malformed coverUrl does not bring imageUrl into play.
    for (const char *key : {"coverUrl", "imageUrl"}) {
        const auto text = reader.lenientText(QLatin1StringView(key));
        if (text && !text->isEmpty()) {
            t.coverUrl = catalog::parseUrl(*text);
            break;
        }
    }

    const auto newUntil = reader.lenientNumber(QLatin1StringView("newUntil"));
    const auto trendingUntil = reader.lenientNumber(QLatin1StringView("trendingUntil"));
    t.isTrending = flagInWindow(isTrending, trendingUntil, now);
    t.isNew = flagInWindow(isNew, newUntil, now);
    t.i18n = reader.lenientRecordMap<Template::Localization>(
        QLatin1StringView("i18n"), [keys](const QJsonObject &o) {
            return decodeWithKeyStyle(o, keys, [](JsonReader &r) { return decodeLocalization(r, nullptr); });
        });
    t.countries = reader.lenientTextList(QLatin1StringView("countries"));
    return t;
}

QString Template::kindRawValue(Kind kind)
{
    return kind == Kind::Upscale ? QStringLiteral("upscale") : QStringLiteral("gemini");
}

std::optional<Template::Kind> Template::kindFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("gemini"))
        return Kind::Gemini;
    if (raw == QLatin1String("upscale"))
        return Kind::Upscale;
    return std::nullopt;
}

std::optional<Template::Localization> Template::localization() const
{
    // Keys are compared exactly with the language code: while "pt" is current, an entry filed
    // under "pt-BR" is not found.
    const auto it = i18n.constFind(catalog::languageCode());
    return it == i18n.cend() ? std::nullopt : std::optional<Localization>(*it);
}

QString Template::localizedTitle() const
{
    const auto l = localization();
    // An override set to empty text still counts as set and hides the template's own title.
    return l && l->title ? *l->title : title;
}

QString Template::localizedSubtitle() const
{
    const auto l = localization();
    return l && l->subtitle ? *l->subtitle : subtitle;
}

std::optional<QString> Template::localizedTextPlaceholder() const
{
    const auto l = localization();
    return l && l->textPlaceholder ? l->textPlaceholder : textPlaceholder;
}

QStringList Template::localizedInputs() const
{
    const auto l = localization();
    // Inputs are matched by position, so a translated list counts only when it has as many entries
    // as the template's own. Two translations for three inputs give the whole original list, not a
    // mixture.
    return l && l->inputs && l->inputs->size() == inputs.size() ? *l->inputs : inputs;
}

QMap<QString, QString> Template::optionLabels() const
{
    const auto l = localization();
    return l && l->options ? *l->options : QMap<QString, QString>();
}

QString Template::optionLabel(const QString &value) const
{
    // A value without a label is shown as it is: with only "red" labelled "Rot", "red" gives "Rot"
    // and "blue" gives "blue".
    return optionLabels().value(value, value);
}

bool Template::isAvailableInRegion() const
{
    // An empty list means no restriction. When the region is unknown its code is empty, so a
    // template limited to "US" is not offered.
    return countries.isEmpty() || countries.contains(catalog::regionCode());
}

QList<QColor> Template::gradient() const
{
    QList<QColor> out;
    for (const QString &hex : colors.value_or(QStringList())) {
        if (const auto color = catalog::colorFromHex(hex))
            out.append(*color);
    }
    // A gradient needs two colours, so a single one that converted is dropped too and the fallback
    // pair replaces it.
    return out.size() < 2 ? catalog::fallbackGradient() : out;
}

QVariantList Template::gradientForQml() const
{
    QVariantList out;
    for (const QColor &c : gradient())
        out.append(QVariant::fromValue(c));
    return out;
}

size_t qHash(const Template &t, size_t seed) noexcept
{
    using namespace catalog;
    seed = qHashMulti(seed, t.id, t.title, t.subtitle, t.category, t.prompt, int(t.kind), t.inputs);
    seed = hashOptional(t.aspectRatio, seed);
    seed = hashOptional(t.options, seed);
    seed = hashOptional(t.textPlaceholder, seed);
    seed = hashOptional(t.textDefault, seed);
    seed = hashOptional(t.coverUrl, seed);
    seed = hashOptional(t.icon, seed);
    seed = hashOptional(t.colors, seed);
    seed = qHashMulti(seed, t.isTrending, t.isNew);
    seed = hashMap(t.i18n, seed);
    return qHashMulti(seed, t.countries);
}

namespace catalog {

double nowSeconds()
{
    // Divides by a double to keep the milliseconds: 1500 becomes 1.5, not 1.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QList<QColor> fallbackGradient()
{
    // The platform's purple and indigo in their dark-appearance variants (the app is dark only).
    return {QColor(0xBF, 0x5A, 0xF2), QColor(0x5E, 0x5C, 0xE6)};
}

}
