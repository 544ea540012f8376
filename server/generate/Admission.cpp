#include "Admission.h"

#include <algorithm>
#include <future>
#include <malloc.h>

namespace generate {

Admission::Admission(int workers, int queue) : m_workers(std::max(1, workers)), m_queue(std::max(0, queue))
{
    for (int i = 0; i < m_workers; ++i)
        m_threads.emplace_back([this] { serve(); });
}

Admission::~Admission()
{
    {
        std::lock_guard lock(m_jobsMutex);
        m_stopping = true;
    }
    m_jobsChanged.notify_all();
    for (auto &thread : m_threads)
        thread.join();
}

void Admission::serve()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_jobsMutex);
            m_jobsChanged.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

bool Admission::run(const std::function<void()> &work)
{
    auto ticket = enter();
    if (!ticket)
        return false;
    // At most `workers` tickets exist, so a worker thread is free for this job.
    std::packaged_task<void()> task(work);
    auto done = task.get_future();
    {
        std::lock_guard lock(m_jobsMutex);
        m_jobs.emplace_back([&task] { task(); });
    }
    m_jobsChanged.notify_one();
    done.wait();
    ticket.reset();
    done.get(); // rethrows what work threw
    return true;
}

Admission::Ticket::~Ticket()
{
    if (m_admission)
        m_admission->leave();
}

std::optional<Admission::Ticket> Admission::enter()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t waiting = m_arrived - m_admitted;
    if (waiting == 0 && m_running < m_workers) {
        ++m_running;
        return Ticket(this);
    }
    if (waiting >= std::uint64_t(m_queue))
        return std::nullopt;
    const std::uint64_t number = m_arrived++;
    m_turn.wait(lock, [&] { return number == m_admitted && m_running < m_workers; });
    ++m_admitted;
    ++m_running;
    // The next in line may also fit when several workers freed up at once.
    m_turn.notify_all();
    return Ticket(this);
}

void Admission::leave()
{
    {
        std::lock_guard lock(m_mutex);
        --m_running;
    }
    m_turn.notify_all();
    // What the run left free inside the heaps goes back to the system.
    malloc_trim(0);
}

int Admission::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

int Admission::waiting() const
{
    std::lock_guard lock(m_mutex);
    return int(m_arrived - m_admitted);
}

} // namespace generate
