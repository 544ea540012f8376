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

} // namespace platform
