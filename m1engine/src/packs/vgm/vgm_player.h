#pragma once

#include "packs/track_emulator.h"
#include "packs/vgm/sn76489.h"
#include "packs/vgm/ym2612.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vornel::m1::vgm {

// Plays VGM files whose only chips are an SN76489 and a YM2612 (Master
// System, Game Gear and Mega Drive music), with the chips emulated here:
// walks the file's commands in step with the chips, and resamples their
// output (the YM2612's clock / 144, linear interpolation) to the board's
// rate, removing DC as the consoles' outputs do. Its voices are those the game music library gives such a file, so
// stored mixer settings fit both: "FM 1".."FM 6", "PCM" (the DAC) and
// "PSG" with a YM2612; "Square 1".."Square 3" and "Noise" without.
//
// Damaged files play as far as they make sense: a command cut off by the
// end of the file ends the track, sample reads outside the sample data are
// skipped, and a loop without waits ends the track instead of spinning.
class VgmPlayer final : public TrackEmulator {
public:
    // Why the unpacked bytes cannot be played here, or empty: the header
    // must be readable and name only an SN76489 and/or a YM2612 at clocks a
    // board uses, e.g. "unsupported sound chips: YM2151, OKIM6295". Of a
    // pair of chips the first plays, as in the game music library.
    static std::string Refusal(std::span<const std::uint8_t> vgm);
    // Null when Refusal() gives a reason or the rate is not positive.
    static std::unique_ptr<VgmPlayer> Open(std::vector<std::uint8_t> vgm, int sampleRate);

    int trackCount() const override { return 1; }
    int voiceCount() const override { return static_cast<int>(voiceLevels_.size()); }
    std::string voiceName(int voice) const override;
    bool startTrack(int track) override;
    void stop() override {}
    bool render(float* stereo, int frames) override;
    void setVoiceLevel(int voice, int percent) override;
    bool trackEnded() const override { return ended_; }

private:
    VgmPlayer(std::vector<std::uint8_t> vgm, int sampleRate);
    // Runs commands until one waits or the track ends.
    void runCommands();
    // Runs one command at position_; false when the track ends there.
    bool runCommand();
    // One sample of both chips at the chip rate, mixed at the voices' levels.
    void chipSample(float& left, float& right);
    void updateGains();

    std::vector<std::uint8_t> bytes_;
    std::uint64_t dataOffset_ = 0;
    std::uint64_t loopOffset_ = 0; // 0: no loop
    std::uint32_t ym2612Clock_ = 0;
    std::uint32_t sn76489Clock_ = 0;
    std::uint16_t noiseFeedback_ = 0x0009;
    int noiseWidth_ = 16;
    int sampleRate_ = 44100;

    std::optional<Ym2612> ym2612_;
    std::optional<Sn76489> sn76489_;
    std::vector<int> voiceLevels_; // by voice, in percent
    // The voices' levels with the chips' output scales applied.
    std::array<float, Ym2612::channelCount> fmGains_{};
    float pcmGain_ = 0;
    std::array<float, Sn76489::channelCount> psgGains_{};

    // Command stream.
    std::uint64_t position_ = 0;
    std::vector<std::uint8_t> pcmBank_; // the data blocks of YM2612 samples
    std::uint64_t pcmLoadedUpTo_ = 0;   // blocks before this are in the bank
    std::size_t pcmPosition_ = 0;
    bool waitedSinceLoop_ = false;
    bool ended_ = false;
    // Time until the next command, in units of 1 / (44100 * unitRate_) s:
    // a VGM sample is chipRate units, a chip sample 44100.
    std::int64_t untilCommand_ = 0;
    std::int64_t vgmSampleUnits_ = 0;
    std::int64_t chipSampleUnits_ = 0;

    // Resampling from the chip rate.
    double step_ = 1.0; // chip samples per output frame
    double fraction_ = 0.0;
    float previousLeft_ = 0, previousRight_ = 0, currentLeft_ = 0, currentRight_ = 0;
    // The DC blocker after it, per side.
    float dcPole_ = 0;
    std::array<float, 2> dcInput_{};
    std::array<float, 2> dcOutput_{};
};

} // namespace vornel::m1::vgm
