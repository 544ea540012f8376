#pragma once
// The on-disk queue of analytics events waiting to be sent. One folder holds:
//   events.jsonl  one compact JSON object per event, oldest first, appended with one write()
//   queue.lock    flock()ed around every read and change, so the app and lumora-cli (or a
//                 sender thread) can share the folder
//   instance_id   this installation's analytics instance id (32 hex digits)
// An append is in the kernel before append() returns, so a killed process keeps it; a
// background fdatasync puts it on the disk soon after. Removal rewrites the file atomically.
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace analytics {

struct QueuedEvent {
    QString id;   // unique per event, 32 hex digits
    QString name;
    QJsonObject params;
    qint64 timestampMicros = 0; // when it was logged, since 1970-01-01 UTC

    bool operator==(const QueuedEvent &) const = default;
};

class EventQueue
{
public:
    // `capacity`: how many events are kept at most; past it the oldest are dropped.
    EventQueue(QString directory, qsizetype capacity);

    const QString &directory() const { return m_directory; }
    qsizetype capacity() const { return m_capacity; }

    enum class AppendResult { Written, Busy, Failed };
    // Adds an event at the end. Busy: another writer holds the folder (a rewrite after a send
    // may be syncing to disk) and `wait` was false; Failed: the folder cannot be written.
    AppendResult append(const QueuedEvent &event, bool wait = true);
    // The events to send, oldest first: the newest `capacity` ones.
    QList<QueuedEvent> pending() const;
    // Removes the events with these ids and drops the oldest past capacity.
    bool remove(const QSet<QString> &ids);
    // Whether the file has grown far enough past capacity to be worth trimming.
    bool needsTrim() const;

    // Created on first use and kept for the life of the installation. Thread-safe.
    QString instanceId();

private:
    QString filePath() const;
    QString lockPath() const;
    void scheduleSync();

    QString m_directory;
    qsizetype m_capacity;
    std::mutex m_instanceMutex;
    QString m_instanceId;
    std::atomic<qsizetype> m_linesOnDisk{0}; // estimate, to know when to trim
    std::shared_ptr<std::atomic<bool>> m_syncQueued = std::make_shared<std::atomic<bool>>(false);
};

// The line format, shared with tests that inspect the file.
QByteArray encodeQueuedEvent(const QueuedEvent &event);
std::optional<QueuedEvent> decodeQueuedEvent(const QByteArray &line);

} // namespace analytics
