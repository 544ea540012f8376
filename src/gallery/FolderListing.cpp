/*
 * Reads a folder once and sorts its regular files into two sets, ids for names in the canonical
 * form and text for the rest. A lookup must go to the set that read() chose, so both sides let
 * creationFileId decide.
 */
#include "FolderListing.h"

#include <QFile>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace gallery {

namespace {

bool isUpperHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

}

std::optional<QUuid> creationFileId(QLatin1StringView name)
{
    // 36 characters of id and 4 of ".png" make 40. Lower-case digits fail below, since the name
    // rebuilt from the id would differ.
    if (name.size() != 40 || !name.endsWith(QLatin1StringView(".png")))
        return std::nullopt;
    for (qsizetype i = 0; i < 36; ++i) {
        const char c = name.data()[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != '-' : !isUpperHex(c))
            return std::nullopt;
    }
    return QUuid::fromString(name.first(36));
}

std::optional<FolderListing> FolderListing::read(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return std::nullopt;
    FolderListing listing;
    const int fd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        // The entry's type comes with the listing on most file systems; links and the rest are asked.
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st;
            // With flags 0 the link is followed: one to a regular file counts, a dangling one
            // fails and is skipped.
            regular = ::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular)
            continue;
        const QLatin1StringView name(entry->d_name);
        if (const auto id = creationFileId(name))
            listing.m_creationFiles.insert(*id);
        else
            listing.m_otherFiles.insert(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return listing;
}

bool FolderListing::containsFile(const QString &name) const
{
    if (name.size() == 40) {
        // toLatin1 can replace characters it cannot hold, so the name must survive the round trip
        // before its id is used.
        const QByteArray latin1 = name.toLatin1();
        if (const auto id = creationFileId(QLatin1StringView(latin1)); id && QString::fromLatin1(latin1) == name)
            return m_creationFiles.contains(*id);
    }
    return m_otherFiles.contains(name);
}

}
