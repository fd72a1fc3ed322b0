#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace vornel::soak {

// Resident memory of this process in kB (VmRSS of /proc/self/status).
long ResidentKilobytes();

// A count from the environment variable `name` when it holds a positive
// number (shorter runs in CI), else `fallback`.
int CountFromEnvironment(const char* name, int fallback);

// Aborts the process when Beat() has not been called for `limit`: a run that
// deadlocks cannot fail on its own, as no test code runs any more.
class Watchdog {
public:
    Watchdog(std::chrono::milliseconds limit, const char* what);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Beat() { beats_.fetch_add(1, std::memory_order_relaxed); }

private:
    std::atomic<unsigned long> beats_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace vornel::soak
