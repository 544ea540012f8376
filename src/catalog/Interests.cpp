/*
 * Splits the stored interests at "|" into a set: "a||b|a" gives just a and b.
 */
#include "Interests.h"

#include "platform/Preferences.h"

namespace catalog {

QSet<QString> parseInterests(const QString &stored)
{
    QSet<QString> out;
    for (const QString &piece : stored.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        out.insert(piece);
    return out;
}

QSet<QString> readInterests()
{
    return parseInterests(platform::Preferences::standard().value(kInterestsKey).toString());
}

}
