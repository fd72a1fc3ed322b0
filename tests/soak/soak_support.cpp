/*
 * Gives long runs their memory reading, their length and a way out of a hang.
 */
#include "soak/soak_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace vornel::soak {

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // strtol skips the blanks after the six-character label and stops before the unit. Without
        // such a line the result is -1.
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

int CountFromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    // Unset, zero, negative and non-numeric values all end as the fallback.
    const long value = text ? std::strtol(text, nullptr, 10) : 0;
    return value > 0 ? int(value) : fallback;
}

Watchdog::Watchdog(std::chrono::milliseconds limit, const char* what) {
    thread_ = std::thread([this, limit, what] {
        unsigned long seen = beats_.load();
        auto lastChange = std::chrono::steady_clock::now();
        while (!stop_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const unsigned long now = beats_.load();
            // The limit counts from the last poll that saw a new beat, not from the beat itself.
            if (now != seen) {
                seen = now;
                lastChange = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - lastChange > limit) {
                std::fprintf(stderr, "watchdog: %s made no progress for %lld ms after %lu steps\n", what,
                             static_cast<long long>(limit.count()), seen);
                std::abort();
            }
        }
    });
}

Watchdog::~Watchdog() {
    // The thread checks the flag between sleeps, so the join can take about 50 ms.
    stop_.store(true);
    thread_.join();
}

} // namespace vornel::soak
