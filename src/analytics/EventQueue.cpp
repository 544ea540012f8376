#include "EventQueue.h"

#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThreadPool>
#include <QUuid>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace analytics {
namespace {

const QString kEventsFile = QStringLiteral("events.jsonl");
const QString kLockFile = QStringLiteral("queue.lock");
const QString kInstanceFile = QStringLiteral("instance_id");

// Holds an flock() on the folder's lock file for its lifetime.
class FolderLock
{
public:
    // `operation`: LOCK_SH or LOCK_EX, with LOCK_NB to give up when the lock is held.
    FolderLock(const QString &path, int operation)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        int rc;
        do {
            rc = ::flock(m_fd, operation);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            m_busy = errno == EWOULDBLOCK;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing releases the lock
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    explicit operator bool() const { return m_fd >= 0; }
    bool busy() const { return m_busy; }

private:
    int m_fd = -1;
    bool m_busy = false;
};

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void syncPath(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Every line that decodes, in file order; a torn last line (killed mid-write) is skipped.
QList<QueuedEvent> readEvents(const QString &path)
{
    QFile file(path);
    QList<QueuedEvent> events;
    if (!file.open(QIODevice::ReadOnly))
        return events;
    const QByteArray all = file.readAll();
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        if (end > start) {
            if (auto event = decodeQueuedEvent(QByteArray::fromRawData(all.constData() + start, end - start)))
                events.append(std::move(*event));
        }
        start = end + 1;
    }
    return events;
}

bool writeEvents(const QString &path, const QList<QueuedEvent> &events)
{
    QByteArray data;
    for (const QueuedEvent &event : events)
        data += encodeQueuedEvent(event) + '\n';
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size())
        return false;
    return file.commit(); // flushes to disk, then renames over the old file
}

bool isInstanceId(const QByteArray &text)
{
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-f]{32}$"));
    return hex32.match(QString::fromLatin1(text)).hasMatch();
}

} // namespace

QByteArray encodeQueuedEvent(const QueuedEvent &event)
{
    const QJsonObject object{
        {QStringLiteral("id"), event.id},
        {QStringLiteral("name"), event.name},
        {QStringLiteral("params"), event.params},
        {QStringLiteral("ts"), QJsonValue(event.timestampMicros)},
    };
    // Compact JSON escapes line breaks inside strings, so one event is always one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QueuedEvent> decodeQueuedEvent(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue params = object.value(QStringLiteral("params"));
    if (!id.isString() || !name.isString() || !params.isObject())
        return std::nullopt;
    return QueuedEvent{id.toString(), name.toString(), params.toObject(),
                       object.value(QStringLiteral("ts")).toInteger()};
}

EventQueue::EventQueue(QString directory, qsizetype capacity)
    : m_directory(std::move(directory))
    , m_capacity(qMax<qsizetype>(1, capacity))
{
    QDir().mkpath(m_directory);
    // Only an estimate for trimming: no lock, a torn tail does no harm.
    m_linesOnDisk = readEvents(filePath()).size();
}

QString EventQueue::filePath() const
{
    return m_directory + QLatin1Char('/') + kEventsFile;
}

QString EventQueue::lockPath() const
{
    return m_directory + QLatin1Char('/') + kLockFile;
}

EventQueue::AppendResult EventQueue::append(const QueuedEvent &event, bool wait)
{
    QByteArray line = encodeQueuedEvent(event) + '\n';
    QDir().mkpath(m_directory);
    FolderLock lock(lockPath(), wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    if (!lock)
        return lock.busy() ? AppendResult::Busy : AppendResult::Failed;
    const int fd = ::open(QFile::encodeName(filePath()).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return AppendResult::Failed;
    // A process killed mid-write can leave a line without its end; start on a fresh line so
    // only that torn line is lost, not this one.
    struct stat st;
    char last = '\n';
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        line.prepend('\n');
    const bool ok = writeAll(fd, line.constData(), line.size());
    ::close(fd);
    if (!ok)
        return AppendResult::Failed;
    ++m_linesOnDisk;
    scheduleSync();
    return AppendResult::Written;
}

void EventQueue::scheduleSync()
{
    if (m_syncQueued->exchange(true))
        return;
    // fsync can take long on a busy disk; it never runs on the caller's (UI) thread.
    QThreadPool::globalInstance()->start([flag = m_syncQueued, file = filePath(), dir = m_directory] {
        flag->store(false); // appends from now on schedule another sync
        syncPath(file);
        syncPath(dir);
    });
}

QList<QueuedEvent> EventQueue::pending() const
{
    FolderLock lock(lockPath(), LOCK_SH);
    QList<QueuedEvent> events = readEvents(filePath());
    if (events.size() > m_capacity)
        events.remove(0, events.size() - m_capacity);
    return events;
}

bool EventQueue::needsTrim() const
{
    // Trimming rewrites the file, so let it grow a little past capacity first.
    return m_linesOnDisk > m_capacity + qMax<qsizetype>(1, m_capacity / 8);
}

bool EventQueue::remove(const QSet<QString> &ids)
{
    FolderLock lock(lockPath(), LOCK_EX);
    if (!lock)
        return false;
    QList<QueuedEvent> events = readEvents(filePath());
    const qsizetype before = events.size();
    // Trim first: what lies past capacity is already gone for pending(), and must not come
    // back once newer events leave.
    if (events.size() > m_capacity)
        events.remove(0, events.size() - m_capacity);
    events.removeIf([&ids](const QueuedEvent &event) { return ids.contains(event.id); });
    if (events.size() == before) {
        m_linesOnDisk = before;
        return true;
    }
    const bool ok = writeEvents(filePath(), events);
    if (ok) {
        m_linesOnDisk = events.size();
        syncPath(m_directory); // make the rename itself durable
    }
    return ok;
}

QString EventQueue::instanceId()
{
    const std::lock_guard guard(m_instanceMutex);
    if (!m_instanceId.isEmpty())
        return m_instanceId;
    const QString path = m_directory + QLatin1Char('/') + kInstanceFile;
    FolderLock lock(lockPath(), LOCK_EX);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll().trimmed();
        if (isInstanceId(text))
            m_instanceId = QString::fromLatin1(text);
        file.close();
    }
    if (m_instanceId.isEmpty()) {
        const QString created = QUuid::createUuid().toString(QUuid::Id128);
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly)) {
            out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            out.write(created.toLatin1());
            out.commit();
        }
        m_instanceId = created; // unwritable folder: stable for this process at least
    }
    return m_instanceId;
}

} // namespace analytics
