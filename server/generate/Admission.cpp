#include "Admission.h"

#include <algorithm>
#include <malloc.h>

namespace generate {

namespace {

void mapLargeBuffersOneByOne()
{
    // Picture buffers (megabytes each) are mapped and unmapped one by one. Left to adapt, glibc
    // raises its thresholds to 32 and 64 MB after the first big free, and from then on serves them
    // from per-thread arenas whose free tops it keeps: a burst on many request threads kept over a
    // gigabyte. A mapping costs page faults, small beside the pipeline that fills it.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
}

}

Admission::Admission(int workers, int queue) : m_workers(std::max(1, workers)), m_queue(std::max(0, queue))
{
    static std::once_flag once;
    std::call_once(once, mapLargeBuffersOneByOne);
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
    // What is left free inside the arenas (smaller buffers, fragments) goes back as well.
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
