/*
 * Keeps begun tasks in a map until end() removes them and adds to the tally of their name; an id
 * that is not running raises the stray count instead.
 */
#include "CountingBackgroundTasks.h"

namespace platform {

BackgroundTasks::TaskId CountingBackgroundTasks::begin(const QString &name, std::function<void()> expired)
{
    const TaskId id = m_next++;
    m_running.insert(id, Running{name, std::move(expired)});
    ++m_begun[name];
    return id;
}

void CountingBackgroundTasks::end(TaskId id)
{
    const auto it = m_running.find(id);
    if (it == m_running.end()) {
        ++m_strayEnds;
        return;
    }
    ++m_ended[it->name];
    m_running.erase(it);
}

void CountingBackgroundTasks::expireAll()
{
    // Handlers end their tasks, which edits m_running: work on a copy.
    const auto running = m_running;
    // A task stays in m_running unless its handler ends it.
    for (const auto &task : running) {
        if (task.expired)
            task.expired();
    }
}

} // namespace platform
