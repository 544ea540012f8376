#pragma once
// The application's documents folder: where the gallery and other user data live.
// Desktop: QStandardPaths::AppDataLocation; tests and `--data-dir` override it.
#include <QString>

namespace platform {

namespace DocumentsDirectory {
// The folder (not created here; users create what they need inside it).
QString path();
// Overrides path() from now on; an empty path restores the standard location.
void setOverride(const QString &path);
bool isOverridden();
}

// Keeps everything the app stores inside `dir`: documents in `dir` itself and the
// preferences in `dir`/preferences.ini. What `lumora-cli --data-dir DIR` uses.
void useDataDirectory(const QString &dir);

}
