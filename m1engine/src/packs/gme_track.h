#pragma once

#include "packs/track_emulator.h"
#include "packs/voice_solo.h"

#include <cstdint>
#include <memory>
#include <vector>

struct Music_Emu;

namespace vornel::m1 {

// A music file played by the game music library.
//
// The library can only mute a voice, not change its level: a voice at 0 is
// muted, at 100 (its default) it plays in the file's emulator, and at any
// other level it is muted there and played by a VoiceSolo of its own, mixed
// in at its level. That costs one more emulator for each such voice while
// the file plays, and nothing for voices at 0 or 100.
//
// The emulator plays every sample from the track's start (the library's
// skipping of leading silence would put a solo out of step) and does not
// end a track at a length of its own: a looping track plays on until the
// player fades it.
class GmeTrack final : public TrackEmulator {
public:
    // Takes the opened emulator of `bytes`, which outlive it.
    GmeTrack(Music_Emu* emulator, const std::vector<std::uint8_t>& bytes, int sampleRate);
    ~GmeTrack() override;

    int trackCount() const override;
    int voiceCount() const override;
    std::string voiceName(int voice) const override;
    bool startTrack(int track) override;
    void stop() override;
    bool render(float* stereo, int frames) override;
    void setVoiceLevel(int voice, int percent) override;
    bool trackEnded() const override;

private:
    struct EmulatorDeleter {
        void operator()(Music_Emu* emulator) const;
    };
    struct Solo {
        std::unique_ptr<VoiceSolo> voice;
        bool mutedInFile = false; // the file's emulator leaves the voice to it
    };
    void applyMute(int voice);
    // A solo for a voice neither off nor at full level while a track plays;
    // `catchUp` for a voice changed in the middle of the track.
    void startSolo(int voice, bool catchUp);
    Solo* soloOf(int voice);

    std::unique_ptr<Music_Emu, EmulatorDeleter> emulator_;
    const std::vector<std::uint8_t>& bytes_;
    int sampleRate_ = 44100;
    std::vector<int> levels_; // by voice
    std::vector<Solo> solos_;
    std::vector<short> pcm_;
    std::vector<short> soloPcm_;
    bool playing_ = false;
    int track_ = 0;
    std::int64_t position_ = 0; // frames rendered of the track
};

} // namespace vornel::m1
