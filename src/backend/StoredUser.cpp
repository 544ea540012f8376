/*
 * Keeps the user id and refresh token as one JSON object on disk, where loading treats an
 * incomplete record as no user and saving replaces the file as a whole.
 */
#include "StoredUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

QString StoredUserFile::pathBeside(const QString &preferencesFile)
{
    return QFileInfo(preferencesFile).absoluteDir().filePath(QStringLiteral("signed-in-user.json"));
}

std::optional<StoredUser> StoredUserFile::load() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Content that does not parse, or is not an object, becomes an empty object, so both fields
    // come out empty and the check below rejects them.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    StoredUser user{object.value(QLatin1String("uid")).toString(),
                    object.value(QLatin1String("refreshToken")).toString()};
    if (user.uid.isEmpty() || user.refreshToken.isEmpty())
        return std::nullopt;
    return user;
}

bool StoredUserFile::save(const StoredUser &user) const
{
    // QSaveFile does not create missing directories, so without this the first save into a new
    // folder would fail to open.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Restrict before any secret is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QJsonObject object{{QStringLiteral("uid"), user.uid}, {QStringLiteral("refreshToken"), user.refreshToken}};
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // The data sits in a temporary file until this rename, so a failed save leaves the earlier
    // record intact; an earlier write error makes it return false.
    return file.commit();
}

void StoredUserFile::clear() const
{
    QFile::remove(m_path);
}
