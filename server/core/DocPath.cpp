/*
 * Turns document paths and full resource names into a collection path plus an id, and back. A full
 * name is stripped of its project prefix, the rest is split into checked segments, and an even,
 * non-zero count of them makes a location. Failures return nullopt, with a reason text if the
 * caller passed a place for it.
 */
#include "DocPath.h"

namespace docpath {

namespace {
void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}
} // namespace

std::optional<QStringList> split(const QString &path, QString *reason)
{
    QString trimmed = path;
    if (trimmed.startsWith(QLatin1Char('/')))
        trimmed.remove(0, 1);
    // An empty path or a lone "/" is the database root, a valid result with no segments. One
    // leading slash is dropped, so "//a" still fails as an empty segment.
    if (trimmed.isEmpty())
        return QStringList();
    const QStringList segments = trimmed.split(QLatin1Char('/'));
    for (const QString &s : segments) {
        if (s.isEmpty()) {
            setReason(reason, QStringLiteral("empty path segment"));
            return std::nullopt;
        }
        if (s == QLatin1String(".") || s == QLatin1String("..")) {
            setReason(reason, QStringLiteral("path segment '%1' is not allowed").arg(s));
            return std::nullopt;
        }
        // The length test keeps "____" legal, where the two pairs of underscores enclose nothing;
        // "__a__" is refused.
        if (s.size() > 4 && s.startsWith(QLatin1String("__")) && s.endsWith(QLatin1String("__"))) {
            setReason(reason, QStringLiteral("ids of the form __x__ are reserved"));
            return std::nullopt;
        }
        // The limit counts UTF-8 bytes, not QChars: 751 two-byte letters make 1502 bytes and are
        // refused.
        if (s.toUtf8().size() > 1500) {
            setReason(reason, QStringLiteral("path segment longer than 1500 bytes"));
            return std::nullopt;
        }
        for (const QChar c : s) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
                setReason(reason, QStringLiteral("control character in path"));
                return std::nullopt;
            }
        }
    }
    if (segments.size() > 100) {
        setReason(reason, QStringLiteral("path too deep"));
        return std::nullopt;
    }
    return segments;
}

std::optional<Location> document(const QStringList &segments)
{
    // Four segments "users", "u", "items", "i1" give parent "users/u/items" and id "i1"; an odd
    // count names a collection.
    if (segments.isEmpty() || segments.size() % 2 != 0)
        return std::nullopt;
    return Location{segments.mid(0, segments.size() - 1).join(QLatin1Char('/')), segments.last()};
}

QString root(const QString &project)
{
    return QStringLiteral("projects/") + project + QStringLiteral("/databases/(default)/documents");
}

QString fullName(const QString &project, const QString &parent, const QString &id)
{
    return root(project) + QLatin1Char('/') + parent + QLatin1Char('/') + id;
}

std::optional<Location> fromFullName(const QString &project, const QString &name, QString *reason)
{
    // The trailing slash in the prefix keeps a name such as ".../documentsX/a" from matching.
    const QString prefix = root(project) + QLatin1Char('/');
    if (!name.startsWith(prefix)) {
        setReason(reason, QStringLiteral("document name '%1' is not in this database").arg(name.left(200)));
        return std::nullopt;
    }
    const auto segments = split(name.mid(prefix.size()), reason);
    if (!segments)
        return std::nullopt;
    auto location = document(*segments);
    if (!location)
        setReason(reason, QStringLiteral("'%1' does not name a document").arg(name.left(200)));
    return location;
}

} // namespace docpath
