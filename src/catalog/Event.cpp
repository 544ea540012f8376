/*
 * Decodes events and their per-language texts from JSON, picks the text to show and hashes both
 * types. Event::fromJson reads the strict fields, checks the reader for failure once and only then
 * reads the lenient fields, which cannot reject the record. The localized getters all go through
 * localization(), which asks for the language code on each call and so follows a change of the
 * language override.
 */
#include "Event.h"

#include "HashSupport.h"
#include "JsonReader.h"
#include "Localization.h"

using catalog::JsonReader;

namespace {
// Makes present but empty text count as absent, so a templateId of "" leaves hasTemplate() false.
std::optional<QString> nonEmpty(std::optional<QString> text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}
}

std::optional<EventLocalization> EventLocalization::fromJson(const QJsonObject &json, QString *error)
{
    JsonReader reader(json);
    EventLocalization out;
    out.title = reader.optionalText(QLatin1StringView("title"));
    out.subtitle = reader.optionalText(QLatin1StringView("subtitle"));
    out.ctaTitle = reader.optionalText(QLatin1StringView("ctaTitle"));
    if (reader.failed()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return out;
}

size_t qHash(const EventLocalization &value, size_t seed) noexcept
{
    using namespace catalog;
    seed = hashOptional(value.title, seed);
    seed = hashOptional(value.subtitle, seed);
    return hashOptional(value.ctaTitle, seed);
}

std::optional<Event> Event::fromJson(const QJsonObject &json, QString *error)
{
    JsonReader reader(json);
    Event e;
    const auto id = reader.requiredText(QLatin1StringView("id"));
    const auto title = reader.requiredText(QLatin1StringView("title"));
    e.subtitle = nonEmpty(reader.optionalText(QLatin1StringView("subtitle")));
    e.templateId = nonEmpty(reader.optionalText(QLatin1StringView("templateId")));
    e.ctaTitle = nonEmpty(reader.optionalText(QLatin1StringView("ctaTitle")));
    // The required texts are empty optionals only after a recorded failure, so they may be
    // dereferenced only past this check.
    if (reader.failed()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    e.id = *id;
    e.title = *title;
    // A banner address that does not parse costs the event its banner, not its place.
    if (const auto banner = reader.lenientText(QLatin1StringView("bannerUrl")))
        e.bannerUrl = catalog::parseUrl(*banner);
    e.countries = reader.lenientTextList(QLatin1StringView("countries"));
    // One undecodable language entry empties the whole map, and all languages then show the base
    // texts.
    e.i18n = reader.lenientRecordMap<Localization>(QLatin1StringView("i18n"));
    return e;
}

std::optional<Event::Localization> Event::localization() const
{
    const auto it = i18n.constFind(catalog::languageCode());
    return it == i18n.cend() ? std::nullopt : std::optional<Localization>(*it);
}

QString Event::localizedTitle() const
{
    // Each text falls back on its own: an entry with only a subtitle still shows the base title.
    const auto l = localization();
    return l && l->title ? *l->title : title;
}

std::optional<QString> Event::localizedSubtitle() const
{
    const auto l = localization();
    return l && l->subtitle ? l->subtitle : subtitle;
}

std::optional<QString> Event::localizedCtaTitle() const
{
    const auto l = localization();
    return l && l->ctaTitle ? l->ctaTitle : ctaTitle;
}

bool Event::isAvailableInRegion() const
{
    // No countries means available everywhere. An unknown region has an empty code, which a list
    // such as ["DE"] does not contain.
    return countries.isEmpty() || countries.contains(catalog::regionCode());
}

size_t qHash(const Event &e, size_t seed) noexcept
{
    using namespace catalog;
    seed = qHashMulti(seed, e.id, e.title);
    seed = hashOptional(e.subtitle, seed);
    seed = hashOptional(e.bannerUrl, seed);
    seed = hashOptional(e.templateId, seed);
    seed = hashOptional(e.ctaTitle, seed);
    seed = qHashMulti(seed, e.countries);
    return hashMap(e.i18n, seed);
}
