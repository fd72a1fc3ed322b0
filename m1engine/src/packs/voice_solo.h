#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

struct Music_Emu;

namespace vornel::m1 {

// One voice of a music file played on its own, beside the file's emulator
// of the whole file. The game music library can mute a voice but not change
// its level, so a voice at a level other than 0 or 100 % is muted in the
// board's emulator and mixed in from its own emulator at its level. Both
// emulators start the track together and render the same frames, so the
// voice stays exactly in step with the rest of the music.
//
// A voice changed in the middle of a song first has to catch up with it:
// its emulator plays the song so far, unheard, on a thread of its own, and
// the voice is heard from its new level once it is there (until then the
// file's emulator plays it as before). Not thread-safe beyond that: the
// file's GmeTrack, guarded by the engine, owns and calls it.
class VoiceSolo {
public:
    // Starts `track` of the file (whose bytes outlive the solo) with only
    // `voice` heard, and emulates the first `framesToCatchUp` frames before
    // it is ready: at once when there are none, else on a thread.
    VoiceSolo(const std::vector<std::uint8_t>& bytes, int sampleRate, int track, int voice,
              std::int64_t framesToCatchUp);
    ~VoiceSolo();
    VoiceSolo(const VoiceSolo&) = delete;
    VoiceSolo& operator=(const VoiceSolo&) = delete;

    int voice() const { return voice_; }
    // False while it catches up, or when the file could not be played.
    bool ready() const { return ready_.load(std::memory_order_acquire) && !failed_; }

    // Renders the `frames` frames that the board's emulator renders next,
    // having rendered `songFrames` before them: a solo that caught up to an
    // earlier frame first plays the difference unheard. False when it is
    // not ready.
    bool render(std::int64_t songFrames, int frames, std::vector<short>& out);

private:
    struct EmulatorDeleter {
        void operator()(Music_Emu* emulator) const;
    };
    // Plays `frames` frames into nowhere; false on a library error.
    bool skip(std::int64_t frames);

    std::unique_ptr<Music_Emu, EmulatorDeleter> emulator_;
    int voice_ = 0;
    std::int64_t position_ = 0; // frames emulated; the worker's until ready
    bool failed_ = false;
    std::atomic<bool> ready_{false};
    std::atomic<bool> cancelled_{false};
    std::thread worker_;
};

} // namespace vornel::m1
