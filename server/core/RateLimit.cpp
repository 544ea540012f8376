/*
 * Meters use per key without a timer: a bucket's level is worked out from the time passed whenever
 * it is looked at. take() stores the new level and retryAfter() only reads it, both under m_mutex.
 */
#include "RateLimit.h"

#include <algorithm>
#include <cmath>

namespace {
// Above this many keys, the full buckets (keys quiet for an hour) are dropped.
constexpr size_t kPruneAbove = 10000;
} // namespace

double RateLimiter::refilled(const Bucket &bucket, Clock::time_point now) const
{
    const double hours = std::chrono::duration<double>(now - bucket.at).count() / 3600.0;
    // A now earlier than bucket.at counts as no time passed, so the level can't drop here.
    return std::min(double(m_perHour), bucket.units + std::max(0.0, hours) * m_perHour);
}

bool RateLimiter::take(const QString &key, Clock::time_point now)
{
    if (m_perHour <= 0)
        return true;
    const std::lock_guard lock(m_mutex);
    // Dropping a full bucket loses nothing, because an unknown key starts full.
    if (m_buckets.size() > kPruneAbove) {
        for (auto it = m_buckets.begin(); it != m_buckets.end();)
            it = refilled(it->second, now) >= m_perHour ? m_buckets.erase(it) : std::next(it);
    }
    auto [it, added] = m_buckets.try_emplace(key, Bucket{double(m_perHour), now});
    Bucket &bucket = it->second;
    bucket.units = refilled(bucket, now);
    bucket.at = now;
    if (bucket.units < 1)
        return false;
    bucket.units -= 1;
    return true;
}

std::chrono::seconds RateLimiter::retryAfter(const QString &key, Clock::time_point now)
{
    if (m_perHour <= 0)
        return std::chrono::seconds(0);
    const std::lock_guard lock(m_mutex);
    const auto it = m_buckets.find(key);
    if (it == m_buckets.end())
        return std::chrono::seconds(0);
    // With 10 per hour and 0.25 units left, 0.75 is missing: 0.75 * 3600 / 10 = 270 seconds.
    const double missing = 1 - refilled(it->second, now);
    return std::chrono::seconds(missing <= 0 ? 0 : qint64(std::ceil(missing * 3600.0 / m_perHour)));
}
