#pragma once
// How often one client may do something costly (anonymous sign-up): a bucket of `perHour` units per
// key, refilled evenly over the hour. Kept in memory by each instance.
#include <QString>
#include <chrono>
#include <mutex>
#include <map>

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimiter(int perHour) : m_perHour(perHour) {}

    // Takes one unit for key; false (nothing taken) when its bucket is empty. perHour <= 0: always true.
    bool take(const QString &key, Clock::time_point now = Clock::now());
    // How long until key has a unit again (zero when it has one).
    std::chrono::seconds retryAfter(const QString &key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double units = 0;
        Clock::time_point at;
    };
    double refilled(const Bucket &bucket, Clock::time_point now) const;

    const int m_perHour;
    std::mutex m_mutex;
    std::map<QString, Bucket> m_buckets;
};
