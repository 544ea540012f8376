#pragma once
// The regular files of one folder from a single directory listing, so that checking thousands of
// gallery files costs one pass over the folder instead of one stat each. Creation files named by
// their canonical id are kept as ids (no text per entry); other names as text.
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

namespace gallery {

class FolderListing {
public:
    // nullopt when the folder cannot be listed.
    static std::optional<FolderListing> read(const QString &folder);

    // Whether `name` is a regular file (or a link to one) in the folder; names are compared exactly.
    bool containsFile(const QString &name) const;
    // Whether "<canonical id>.png" is.
    bool containsCreationFile(const QUuid &id) const { return m_creationFiles.contains(id); }

private:
    QSet<QUuid> m_creationFiles;
    QSet<QString> m_otherFiles;
};

// The id of a name in the form "<canonical upper-case id>.png", else nullopt.
std::optional<QUuid> creationFileId(QLatin1StringView name);

}
