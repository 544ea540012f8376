/*
 * Gives creations their canonical id text and a hash that agrees with their operator==.
 */
#include "Creation.h"

#include <QHashFunctions>

QString canonicalUuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QString Creation::idText() const
{
    return canonicalUuidText(id);
}

size_t qHash(const Creation &c, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, c.id);
    seed = combine(seed, c.title);
    // Equal moments compare equal whatever their time zone, so the hash takes the milliseconds
    // since 1970.
    seed = combine(seed, c.date.toMSecsSinceEpoch());
    seed = combine(seed, c.isFavorite);
    seed = combine(seed, c.fileName.has_value());
    seed = combine(seed, c.fileName.value_or(QString()));
    seed = combine(seed, c.requestId.value_or(QString()));
    return seed;
}
