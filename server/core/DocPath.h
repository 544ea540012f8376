#pragma once
// Document and collection paths below ".../documents": segments alternate collection id / document id.
#include <QString>
#include <QStringList>
#include <optional>

namespace docpath {

// Splits "templates/t1" (or "/templates/t1") into checked segments: no empty segment, no "." or "..",
// no "__x__" ids, at most 1500 bytes each, no control characters. nullopt with a reason otherwise.
std::optional<QStringList> split(const QString &path, QString *reason = nullptr);

struct Location {
    QString parent; // collection path, "templates" or "users/u/items"
    QString id;
};
// A document path (even number of segments).
std::optional<Location> document(const QStringList &segments);

// "projects/{p}/databases/(default)/documents" for the project.
QString root(const QString &project);
QString fullName(const QString &project, const QString &parent, const QString &id);
// From a full name back to a location; nullopt when it is for another project or database, or malformed.
std::optional<Location> fromFullName(const QString &project, const QString &name, QString *reason = nullptr);

} // namespace docpath
