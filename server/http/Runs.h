#pragma once
// Generations in progress that carry a request id, per user: a second call with the same id waits for
// the first one's outcome instead of running again, and cancelGeneration reaches the run from here.
#include "generate/RunControl.h"

#include "Callable.h"

#include <QString>
#include <chrono>
#include <condition_variable>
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
    };

    // The run of that id: a new one owned by the caller (owner true), or the one already under way.
    std::pair<std::shared_ptr<Run>, bool> begin(const QString &uid, const QString &requestId);
    std::shared_ptr<Run> find(const QString &uid, const QString &requestId);
    // Hands the outcome to everyone waiting and forgets the run.
    void finish(const QString &uid, const QString &requestId, const std::shared_ptr<Run> &run,
                const protocol::CallableResult &result);

private:
    std::mutex m_mutex;
    std::map<std::pair<QString, QString>, std::shared_ptr<Run>> m_running;
};
