#pragma once
// Admission of "generate" calls: a few compute at once, the next ones wait their turn in arrival
// order, and once the waiting line is full a call is turned away at once instead of piling up
// threads and memory. A finished run hands its freed pages back to the system, and the first
// Admission makes the allocator map picture-sized buffers one by one (process-wide), so the
// server's memory falls back after a burst.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace generate {

class Admission {
public:
    // workers ≥ 1 compute at once; at most queue ≥ 0 wait.
    Admission(int workers, int queue);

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

    const int m_workers;
    const int m_queue;
    mutable std::mutex m_mutex;
    std::condition_variable m_turn;
    int m_running = 0;
    std::uint64_t m_arrived = 0;  // numbers handed to callers that waited
    std::uint64_t m_admitted = 0; // the next number whose turn it is
};

// The answer of a call turned away.
inline constexpr const char *kBusyMessage = "The server is busy. Please try again in a minute.";

} // namespace generate
