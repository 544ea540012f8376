/*
 * Hands out ids counting up from 1, clear of kInvalidTask, and never calls the expiry callback.
 */
#include "BackgroundTasks.h"

namespace platform {

BackgroundTasks::TaskId DesktopBackgroundTasks::begin(const QString &name, std::function<void()>)
{
    const TaskId id = m_next++;
    m_running.insert(id, name);
    return id;
}

void DesktopBackgroundTasks::end(TaskId id)
{
    m_running.remove(id);
}

} // namespace platform
