/*
 * Resolves the data folder as a process-wide override when one is set, and otherwise as the
 * standard location, looked up again on each call.
 */
#include "DocumentsDirectory.h"

#include "Preferences.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

namespace {
QString &overridePath()
{
    static QString path;
    return path;
}
}

QString DocumentsDirectory::path()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void DocumentsDirectory::setOverride(const QString &path)
{
    overridePath() = path.isEmpty() ? QString() : QDir(path).absolutePath();
}

bool DocumentsDirectory::isOverridden()
{
    return !overridePath().isEmpty();
}

void useDataDirectory(const QString &dir)
{
    // Made absolute once for both uses, so a later change of working directory cannot separate
    // them.
    const QString absolute = QDir(dir).absolutePath();
    DocumentsDirectory::setOverride(absolute);
    Preferences::setStandardFile(absolute + QStringLiteral("/preferences.ini"));
}

}
