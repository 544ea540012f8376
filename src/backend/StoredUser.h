#pragma once
// The anonymous user this install signed in as. Its refresh token is a long-lived secret, so it is
// kept in a file only the owner can read, beside the preferences, and never logged.
#include <QString>
#include <optional>

struct StoredUser {
    QString uid;
    QString refreshToken;
};

class StoredUserFile {
public:
    explicit StoredUserFile(QString path) : m_path(std::move(path)) {}
    // The file for the preferences stored at `preferencesFile`.
    static QString pathBeside(const QString &preferencesFile);

    std::optional<StoredUser> load() const;
    bool save(const StoredUser &user) const; // owner read/write only
    void clear() const;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};
