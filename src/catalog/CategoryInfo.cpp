/*
 * Decodes a category record from JSON and hashes it over the same fields that equality compares.
 */
#include "CategoryInfo.h"

#include "HashSupport.h"
#include "JsonReader.h"

std::optional<CategoryInfo> CategoryInfo::fromJson(const QJsonObject &json, QString *error)
{
    catalog::JsonReader reader(json);
    CategoryInfo out;
    const auto id = reader.requiredText(QLatin1StringView("id"));
    out.icon = reader.optionalText(QLatin1StringView("icon"));
    // A missing id or an icon of the wrong type rejects the record here, while a malformed i18n
    // only leaves the names empty.
    if (reader.failed()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    out.id = *id;
    out.i18n = reader.lenientTextMap(QLatin1StringView("i18n"));
    return out;
}

size_t qHash(const CategoryInfo &value, size_t seed) noexcept
{
    seed = qHashMulti(seed, value.id);
    seed = catalog::hashOptional(value.icon, seed);
    return catalog::hashMap(value.i18n, seed);
}
