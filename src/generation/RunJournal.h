#pragma once
// The runs this device has sent and not yet filed, kept in a small file so that a result the backend
// finished while the app was gone can be filed with its title, analytics and origin later. Every
// change replaces the file atomically. Main thread only.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace generation {

struct JournalEntry {
    QString requestId;           // canonical upper-case UUID
    QString title;               // the creation's title once filed
    QString mode;                // analytics mode ("template", "text", ...)
    std::optional<QString> templateId;
    QVariantMap origin;          // notification user info that reopens the screen the run began on
    QDateTime startedAt;
    bool accepted = false;       // the backend has the request: it may finish without us
    bool cancelled = false;      // the user cancelled it: a result that comes anyway is not filed

    friend bool operator==(const JournalEntry &, const JournalEntry &) = default;
};

class RunJournal {
public:
    // Entries older than this are dropped: the backend keeps results no longer.
    static constexpr qint64 kKeepSeconds = 24 * 3600;

    explicit RunJournal(QString filePath);
    static QString defaultPath(); // <documents>/generation-journal.json

    const QList<JournalEntry> &entries() const { return m_entries; }
    std::optional<JournalEntry> entry(const QString &requestId) const;
    void add(const JournalEntry &entry);
    void markAccepted(const QString &requestId);
    void markCancelled(const QString &requestId);
    void remove(const QString &requestId);
    // Removes entries started before `now` - kKeepSeconds.
    void dropExpired(const QDateTime &now);

private:
    void load();
    void save();

    QString m_path;
    QList<JournalEntry> m_entries;
};

} // namespace generation
