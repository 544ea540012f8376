#pragma once
// The gallery the previous version of the app left in its preferences, and how its
// entries become creations.
#include "Creation.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {
class Preferences;
}

namespace gallery {

inline constexpr QLatin1StringView kLegacyListKey{"flutter.gallery:list"};
inline constexpr QLatin1StringView kImportedLegacyKey{"importedFlutterGallery"};

// The previous version's framework kept its preferences in "shared_preferences.json" in
// the app's data folder: a JSON object of string keys with the "flutter." prefix. On
// this platform that folder is $XDG_DATA_HOME/<application id>; the id is the desktop
// file name when the app sets one, else the executable name "lumora". The app's own
// data location comes first. With an overridden documents folder only that folder is
// searched, so an isolated data directory never reads the user's real files.
QStringList defaultLegacyPreferenceFiles();

// The legacy list text: the app's own preference when it holds the key, else the first
// of `legacyFiles` that holds it as a string. Absent when none has it.
std::optional<QString> readLegacyList(const platform::Preferences &preferences,
                                      const QStringList &legacyFiles);

// Converts the list text entry by entry; `pictureExists` says whether a file name is
// present in the gallery folder. Text that is not a JSON array of objects gives nothing.
QList<Creation> convertLegacyList(const QString &text,
                                  const std::function<bool(const QString &)> &pictureExists);

// The title of a legacy entry from its prompt: trimmed, its first 60 user-perceived
// characters, or "Creation" when there is nothing to show.
QString legacyTitle(const std::optional<QString> &prompt);

}
