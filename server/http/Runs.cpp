/*
 * Lets calls with the same user and request id share one run: the caller that begin() marks as
 * owner does the work and closes it with finish(), while the others block in wait(). m_mutex
 * guards the map and the admitted flags; each run's own mutex guards its result.
 */
#include "Runs.h"

std::optional<protocol::CallableResult> RunRegistry::Run::wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The predicate is tested before sleeping, so a waiter that comes after the result returns at
    // once.
    m_done.wait_for(lock, timeout, [this] { return m_result.has_value(); });
    return m_result;
}

std::pair<std::shared_ptr<RunRegistry::Run>, bool> RunRegistry::begin(const QString &uid, const QString &requestId)
{
    std::lock_guard lock(m_mutex);
    auto &slot = m_running[{uid, requestId}];
    if (slot)
        return {slot, false};
    slot = std::make_shared<Run>();
    return {slot, true};
}

std::shared_ptr<RunRegistry::Run> RunRegistry::find(const QString &uid, const QString &requestId)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_running.find({uid, requestId});
    return it == m_running.end() ? nullptr : it->second;
}

bool RunRegistry::admitWaiting(const QString &uid, const std::shared_ptr<Run> &run, qint64 limit,
                               const std::function<qint64()> &storedCount)
{
    const std::lock_guard admitting(m_admitMutex);
    // A finished run is stored before it leaves the registry, so it is never missed; for a moment it
    // may count twice, which errs on the safe side.
    const qint64 stored = storedCount();
    std::lock_guard lock(m_mutex);
    qint64 running = 0;
    // Keys sort by uid first and the empty request id sorts lowest, so this starts at the user's
    // first run.
    for (auto it = m_running.lower_bound({uid, QString()}); it != m_running.end() && it->first.first == uid; ++it)
        running += it->second->m_admitted ? 1 : 0;
    if (stored + running >= limit)
        return false;
    run->m_admitted = true;
    return true;
}

void RunRegistry::finish(const QString &uid, const QString &requestId, const std::shared_ptr<Run> &run,
                         const protocol::CallableResult &result)
{
    {
        std::lock_guard lock(run->m_mutex);
        run->m_result = result;
    }
    // Waiters are served before the entry goes: a duplicate that still finds the run gets its
    // outcome, a later one starts anew.
    run->m_done.notify_all();
    std::lock_guard lock(m_mutex);
    const auto it = m_running.find({uid, requestId});
    if (it != m_running.end() && it->second == run)
        m_running.erase(it);
}
