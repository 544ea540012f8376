#pragma once
// The text form of the gallery's "index.json": a compact JSON array, one object per
// creation with "id", "title", "date" (seconds since 2001-01-01 00:00:00 UTC, with
// fraction), "isFavorite" and, when there is one, "fileName".
#include "Creation.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace gallery {

QByteArray encodeIndex(const QList<Creation> &creations);
// One creation's object exactly as the index writes it (keys in the order above).
QByteArray encodeCreation(const Creation &creation);
// All or nothing: one object that lacks a required key or has a wrongly typed value makes
// the whole text undecodable, as does anything that is not a JSON array of objects.
std::optional<QList<Creation>> decodeIndex(const QByteArray &json);

// Dates as the index stores them.
double secondsSinceReferenceDate(const QDateTime &date);
QDateTime dateFromReferenceSeconds(double seconds);

}
