#pragma once
// Generations in progress that carry a request id, per user: a second call with the same id waits for
// the first one's outcome instead of running again, and cancelGeneration reaches the run from here.
#include "generate/RunControl.h"

#include "Callable.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

class RunRegistry {
public:
    class Run {
    public:
        generate::RunControl control;
        // The outcome, or nullopt when the wait timed out.
        std::optional<protocol::CallableResult> wait(std::chrono::milliseconds timeout);

    private:
        friend class RunRegistry;
        std::mutex m_mutex;
        std::condition_variable m_done;
        std::optional<protocol::CallableResult> m_result;
        bool m_admitted = false; // counted towards its user's waiting pictures (RunRegistry::m_mutex)
    };

    // The run of that id: a new one owned by the caller (owner true), or the one already under way.
    std::pair<std::shared_ptr<Run>, bool> begin(const QString &uid, const QString &requestId);
    std::shared_ptr<Run> find(const QString &uid, const QString &requestId);
    // Whether the owner's run may add one more waiting picture for uid: the stored ones (storedCount)
    // and the runs admitted before and still under way stay below limit. Admits the run if so. One
    // decision at a time, so parallel calls cannot all pass on the same count.
    bool admitWaiting(const QString &uid, const std::shared_ptr<Run> &run, qint64 limit,
                      const std::function<qint64()> &storedCount);
    // Hands the outcome to everyone waiting and forgets the run.
    void finish(const QString &uid, const QString &requestId, const std::shared_ptr<Run> &run,
                const protocol::CallableResult &result);

private:
    std::mutex m_admitMutex; // held across the store's count; never inside m_mutex
    std::mutex m_mutex;
    std::map<std::pair<QString, QString>, std::shared_ptr<Run>> m_running;
};
