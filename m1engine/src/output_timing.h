#pragma once

#include <algorithm>

namespace vornel::m1 {

// The timing of the output. Sound goes out in audio blocks of 2.5 ms
// (message 9), and the output runs meterDelayBlocks blocks behind the
// rendering, so that the player's meters, which show each block that many
// blocks after it arrives, show it when it is heard.
constexpr int meterDelayBlocks = 47;
// The engine expects the idle pump about this often.
constexpr double idlePeriodSeconds = 0.025;

inline int BlockFrames(int sampleRate) {
    return std::max(1, (sampleRate + 200) / 400);
}

inline int OutputDelayFrames(int sampleRate) {
    return meterDelayBlocks * BlockFrames(sampleRate);
}

} // namespace vornel::m1
