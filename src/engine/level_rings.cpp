#include "engine/level_rings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vornel {

int LevelRings::LevelFromPeak(int peak) {
    const double ratio = 1.0 + 29.0 * peak / 32767.0;
    return static_cast<int>(48.0 * std::log(ratio) / std::log(30.0));
}

bool LevelRings::MeasureBlock(const std::uint8_t* frames, int count) {
    int peakL = 0;
    int peakR = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* frame = frames + 4 * i;
        const int left = static_cast<std::int16_t>(frame[0] | (frame[1] << 8));
        const int right = static_cast<std::int16_t>(frame[2] | (frame[3] << 8));
        peakL = std::max(peakL, std::min(std::abs(left), 32767));
        peakR = std::max(peakR, std::min(std::abs(right), 32767));
    }
    const int pos = position_.load(std::memory_order_relaxed);
    LevelRingL_[pos].store(LevelFromPeak(peakL), std::memory_order_relaxed);
    LevelRingR_[pos].store(LevelFromPeak(peakR), std::memory_order_relaxed);
    const int next = pos + 1 == LevelRingLength ? 0 : pos + 1;
    const int delayedL = LevelRingL_[next].load(std::memory_order_relaxed);
    const int delayedR = LevelRingR_[next].load(std::memory_order_relaxed);
    delayedL_.store(delayedL, std::memory_order_relaxed);
    delayedR_.store(delayedR, std::memory_order_relaxed);
    position_.store(next, std::memory_order_relaxed);
    return delayedL == 48 || delayedR == 48;
}

void LevelRings::Clear() {
    for (int i = 0; i < LevelRingLength; ++i) {
        LevelRingL_[i].store(0, std::memory_order_relaxed);
        LevelRingR_[i].store(0, std::memory_order_relaxed);
    }
    delayedL_.store(0, std::memory_order_relaxed);
    delayedR_.store(0, std::memory_order_relaxed);
}

} // namespace vornel
