/*
 * Implements Board by holding the game's songs, chips and ROM bytes and passing rendering, volumes
 * and the song's end straight to one Synth. start() alone does work of its own: it turns a song
 * number into song data first. It takes no lock, so callers must keep their calls apart.
 */
#pragma once

#include "board.h"
#include "synth.h"

#include <cstdint>
#include <vector>

namespace vornel::m1 {

// A demo game's board: the synthesiser playing the songs of the game's
// sound programs.
class DemoBoard final : public Board {
public:
    DemoBoard(const GameInfo& game, const BoardInfo& board, std::vector<std::vector<std::uint8_t>> roms,
              std::vector<Sample> samples, int sampleRate);

    const std::vector<ChipInfo>& chips() const override { return chips_; }
    int sampleRate() const override { return synth_.sampleRate(); }
    bool start(int song, bool keepGain) override;
    void stop() override { synth_.stop(); }
    void render(std::int16_t* out, int frames) override { synth_.render(out, frames); }
    std::int64_t framesRendered() const override { return synth_.framesRendered(); }
    bool songEnded() const override { return synth_.songEnded(); }
    std::int64_t endFrame() const override { return synth_.endFrame(); }
    void setChannelVolume(int index, int volume) override { synth_.setChannelVolume(index, volume); }
    int channelVolume(int index) const override { return synth_.channelVolume(index); }
    void setMasterVolume(int percent) override { synth_.setMasterVolume(percent); }
    void setFadeVolume(int percent) override { synth_.setFadeVolume(percent); }
    void setStereoMix(int percent) override { synth_.setStereoMix(percent); }
    void setNormalize(bool on) override { synth_.setNormalize(on); }
    int normalizeGainPercent() const override { return synth_.normalizeGainPercent(); }

private:
    std::vector<SongInfo> songs_;
    // chips() hands out a reference to this, which is good for as long as the board lives.
    std::vector<ChipInfo> chips_;
    // Indexed by SongInfo::rom, so the order must be that of the game's ROM list.
    std::vector<std::vector<std::uint8_t>> roms_;
    Synth synth_;
};

} // namespace vornel::m1
