#pragma once
// Background execution time for a named piece of work. A phone suspends an app soon after
// it leaves the screen unless it asks for time; a desktop process keeps running, so the
// desktop form only keeps the books.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

class BackgroundTasks : public QObject
{
    Q_OBJECT
public:
    using TaskId = quint64;
    static constexpr TaskId kInvalidTask = 0;

    using QObject::QObject;
    ~BackgroundTasks() override = default;

    // Asks for time for `name`. `expired` runs (on this thread) if the time runs out before
    // end(); the caller must then end the task at once. Returns kInvalidTask when refused.
    virtual TaskId begin(const QString &name, std::function<void()> expired = {}) = 0;
    // Ends a task; ending an unknown or already ended task does nothing.
    virtual void end(TaskId id) = 0;
};

// Desktop: the process is never suspended, so time never runs out.
class DesktopBackgroundTasks final : public BackgroundTasks
{
    Q_OBJECT
public:
    using BackgroundTasks::BackgroundTasks;
    TaskId begin(const QString &name, std::function<void()> expired = {}) override;
    void end(TaskId id) override;
    // Names of the tasks begun and not yet ended.
    QStringList running() const { return m_running.values(); }

private:
    TaskId m_next = 1;
    QHash<TaskId, QString> m_running;
};

// Test double: counts begin/end per name and can make the time run out.
class CountingBackgroundTasks final : public BackgroundTasks
{
    Q_OBJECT
public:
    using BackgroundTasks::BackgroundTasks;
    TaskId begin(const QString &name, std::function<void()> expired = {}) override;
    void end(TaskId id) override;

    int begun(const QString &name) const { return m_begun.value(name); }
    int ended(const QString &name) const { return m_ended.value(name); }
    // end() calls for ids that were not running (double or unknown ends).
    int strayEnds() const { return m_strayEnds; }
    qsizetype runningCount() const { return m_running.size(); }
    // Runs the expiration handler of every running task, as the system would.
    void expireAll();

private:
    struct Running {
        QString name;
        std::function<void()> expired;
    };
    TaskId m_next = 1;
    QHash<TaskId, Running> m_running;
    QHash<QString, int> m_begun;
    QHash<QString, int> m_ended;
    int m_strayEnds = 0;
};

} // namespace platform
