#pragma once

#include <cstdint>

namespace vornel {

// The debounce of the transport keys, shared by the main window and the
// track list window: a debounced key acts only when more than 130 ms have
// passed since the last one that acted, so held keys repeat at most every
// 130 ms. GUI thread only; one lives with the main window.
struct KeyDebounce {
    static constexpr std::uint32_t Interval = 130;

    // Millisecond tick of the last accepted debounced key.
    std::uint32_t LastKeyTime = 0;

    // Whether a debounced key pressed at `now` may act; if so, it counts as
    // the last accepted one.
    bool Accept(std::uint32_t now) {
        if (now - LastKeyTime <= Interval)
            return false;
        LastKeyTime = now;
        return true;
    }
};

} // namespace vornel
