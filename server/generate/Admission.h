#pragma once
// Admission of "generate" calls: a few compute at once, the next ones wait their turn in arrival
// order, and once the waiting line is full a call is turned away at once instead of piling up
// threads and memory. Admitted work runs on the admission's own worker threads: the allocator
// keeps one arena per thread, so a burst spread over dozens of request threads used to leave a
// picture-sized heap in each of them; with the work on a few fixed threads their heaps are reused
// from run to run, and what a run leaves free goes back to the system when it ends.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace generate {

class Admission {
public:
    // workers ≥ 1 compute at once; at most queue ≥ 0 wait.
    Admission(int workers, int queue);
    ~Admission();
    Admission(const Admission &) = delete;
    Admission &operator=(const Admission &) = delete;

    // Runs work on a worker thread when its turn comes and returns once it has finished; false at
    // once, without running it, when the line is full. Exceptions of work reach the caller.
    bool run(const std::function<void()> &work);

    class Ticket {
    public:
        Ticket(Ticket &&other) noexcept : m_admission(other.m_admission) { other.m_admission = nullptr; }
        Ticket &operator=(Ticket &&) = delete;
        Ticket(const Ticket &) = delete;
        ~Ticket();

    private:
        friend class Admission;
        explicit Ticket(Admission *admission) : m_admission(admission) {}
        Admission *m_admission;
    };

    // A turn to compute, after those who came first; nullopt at once when the line is full.
    std::optional<Ticket> enter();

    int workers() const { return m_workers; }
    int queue() const { return m_queue; }
    int running() const;
    int waiting() const;

private:
    void leave();
    void serve();

    const int m_workers;
    const int m_queue;
    mutable std::mutex m_mutex;
    std::condition_variable m_turn;
    int m_running = 0;
    std::uint64_t m_arrived = 0;  // numbers handed to callers that waited
    std::uint64_t m_admitted = 0; // the next number whose turn it is

    std::mutex m_jobsMutex;
    std::condition_variable m_jobsChanged;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// The answer of a call turned away.
inline constexpr const char *kBusyMessage = "The server is busy. Please try again in a minute.";

} // namespace generate
