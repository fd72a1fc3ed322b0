#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace vornel {

// The level rings of the VU meters: each audio block becomes a left and a
// right level 0..48, and the meters show the level measured
// LevelRingLength - 1 blocks earlier (when that sound is heard). Written by
// whichever thread delivers audio blocks, read by the GUI thread; every slot
// is an atomic, so no lock is needed.
class LevelRings {
public:
    static constexpr int Capacity = 60;
    static constexpr int LevelRingLength = 48;

    // Level of a peak 0..32767: 48 * log30(1 + 29 * peak / 32767), truncated.
    static int LevelFromPeak(int peak);

    // Measures one block of `count` stereo frames (signed 16-bit little
    // endian, left then right) and advances the ring. Returns true when a
    // delayed level reached 48 (the wave clipped).
    bool MeasureBlock(const std::uint8_t* frames, int count);

    // Sets every used slot and the delayed levels to 0.
    void Clear();

    // Sets the delayed levels to 0 (the meters fall to zero while paused).
    void ClearDelayedLevels() {
        delayedL_.store(0, std::memory_order_relaxed);
        delayedR_.store(0, std::memory_order_relaxed);
    }

    int DelayedLevelL() const { return delayedL_.load(std::memory_order_relaxed); }
    int DelayedLevelR() const { return delayedR_.load(std::memory_order_relaxed); }
    int LevelRingPos() const { return position_.load(std::memory_order_relaxed); }

private:
    std::array<std::atomic<int>, Capacity> LevelRingL_{};
    std::array<std::atomic<int>, Capacity> LevelRingR_{};
    std::atomic<int> position_{0};
    std::atomic<int> delayedL_{0};
    std::atomic<int> delayedR_{0};
};

} // namespace vornel
