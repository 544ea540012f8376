#pragma once
#include "platform/BackgroundTasks.h"

#include <QHash>

namespace platform {

// Counts begin/end per name and can make the time run out.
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
