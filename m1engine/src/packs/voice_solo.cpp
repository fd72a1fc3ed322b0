#include "packs/voice_solo.h"

#include <gme/gme.h>

#include <algorithm>

namespace vornel::m1 {

namespace {

// Frames emulated at a time while catching up: small enough that a
// cancelled catch-up ends at once.
constexpr std::int64_t kSkipChunk = 2048;

} // namespace

void VoiceSolo::EmulatorDeleter::operator()(Music_Emu* emulator) const {
    gme_delete(emulator);
}

VoiceSolo::VoiceSolo(const std::vector<std::uint8_t>& bytes, int sampleRate, int track, int voice,
                     std::int64_t framesToCatchUp)
    : voice_(voice) {
    Music_Emu* emulator = nullptr;
    failed_ =
        gme_open_data(bytes.data(), static_cast<long>(bytes.size()), &emulator, sampleRate) != nullptr || !emulator;
    emulator_.reset(emulator);
    if (!failed_) {
        // As in the board's emulator: no end of the library's own, and no
        // silence skipped at the start, which would put it out of step.
        gme_set_autoload_playback_limit(emulator, 0);
        gme_ignore_silence(emulator, 1);
        failed_ = gme_start_track(emulator, track) != nullptr;
        gme_mute_voices(emulator, ~(1 << voice));
    }
    if (failed_ || framesToCatchUp <= 0) {
        ready_.store(true, std::memory_order_release);
        return;
    }
    worker_ = std::thread([this, framesToCatchUp] {
        while (position_ < framesToCatchUp && !cancelled_.load(std::memory_order_relaxed) && !failed_)
            failed_ = !skip(std::min(kSkipChunk, framesToCatchUp - position_));
        ready_.store(true, std::memory_order_release);
    });
}

VoiceSolo::~VoiceSolo() {
    cancelled_.store(true, std::memory_order_relaxed);
    if (worker_.joinable())
        worker_.join();
}

bool VoiceSolo::skip(std::int64_t frames) {
    // gme_seek would mute every voice while it skips, which some chips take
    // as leave to stop emulating them: played unheard instead.
    std::vector<short> scratch(static_cast<std::size_t>(std::min(frames, kSkipChunk)) * 2);
    while (frames > 0) {
        const std::int64_t step = std::min(frames, kSkipChunk);
        if (gme_play(emulator_.get(), static_cast<int>(step * 2), scratch.data()))
            return false;
        position_ += step;
        frames -= step;
    }
    return true;
}

bool VoiceSolo::render(std::int64_t songFrames, int frames, std::vector<short>& out) {
    if (!ready())
        return false;
    if (worker_.joinable())
        worker_.join(); // done: the emulator is the board's from here on
    if (position_ < songFrames && !skip(songFrames - position_)) {
        failed_ = true;
        return false;
    }
    out.resize(static_cast<std::size_t>(frames) * 2);
    if (position_ != songFrames || gme_play(emulator_.get(), frames * 2, out.data())) {
        failed_ = true;
        return false;
    }
    position_ += frames;
    return true;
}

} // namespace vornel::m1
