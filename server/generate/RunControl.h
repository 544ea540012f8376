#pragma once
// Progress and cancellation of one generation. The run installs a RunControl for its thread; the
// pipelines call checkpoint() between steps of work, which reports the stage and stops the run with
// Cancelled once someone asked for that. Without an installed control a checkpoint does nothing.
#include "protocol/GenerateContract.h"

#include <QString>
#include <atomic>
#include <functional>

namespace generate {

// The stages a streamed run reports; their names are the contract's (protocol::generation::stageName).
using protocol::generation::Stage;

struct Cancelled {};

class RunControl {
public:
    // Called on the run's thread; progress is the whole run's, 0.0–1.0, never going back.
    std::function<void(Stage, double)> onProgress;

    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }

private:
    std::atomic<bool> m_cancelled{false};
};

// Installs a control for this thread for the scope's lifetime.
class ScopedRunControl {
public:
    explicit ScopedRunControl(RunControl *control);
    ~ScopedRunControl();
    ScopedRunControl(const ScopedRunControl &) = delete;
    ScopedRunControl &operator=(const ScopedRunControl &) = delete;

private:
    RunControl *m_previous;
};

// Reports the stage at `fraction` (0–1) of that stage's share of the run; throws Cancelled.
void checkpoint(Stage stage, double fraction);
// Only looks for a cancel: for tight loops inside one stage.
void checkpoint();

} // namespace generate
