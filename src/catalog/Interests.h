#pragma once
// The "interests" preference: category ids the user picked during onboarding, joined with "|".
#include <QSet>
#include <QString>

namespace catalog {

inline constexpr QLatin1StringView kInterestsKey("interests");

QSet<QString> parseInterests(const QString &stored);
// Reads the preference from the app's standard preferences; a missing key means no interests.
QSet<QString> readInterests();

}
