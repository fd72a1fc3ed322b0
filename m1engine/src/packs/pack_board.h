#pragma once

#include "board.h"
#include "output_stage.h"
#include "packs/track_emulator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vornel::m1 {

// A music pack's board: every music file of the game opened in its
// emulator, its songs mapped to (file, track) and its voices to channels.
// The files' voices are grouped as one chip per kind of file (the system
// the game music library names for it), so a channel mutes that voice in
// every file of its kind.
//
// VGM and VGZ files play in the built-in VGM player (much faster than the
// library's YM2612, with true voice levels, and safe on damaged files, on
// which the library's VGM playback fails assertions); every other file
// plays in the library.
//
// The emulators play every sample from the track's start, so the board
// itself ends a song that ends after six seconds of silence, as the library
// would, unless the file ends it first.
class PackBoard final : public Board {
public:
    // Opens the music files from the bytes the ROM loader read (in the
    // game's ROM order). Null, with one line per problem in `errors`, when a
    // file cannot be opened or a song names a track its file lacks.
    static std::unique_ptr<PackBoard> Open(const GameInfo& game, std::vector<std::vector<std::uint8_t>> files,
                                           int sampleRate, std::vector<std::string>& errors);
    ~PackBoard() override;

    const std::vector<ChipInfo>& chips() const override { return chips_; }
    int sampleRate() const override { return sampleRate_; }
    bool start(int song, bool keepGain) override;
    void stop() override;
    void render(std::int16_t* out, int frames) override;
    std::int64_t framesRendered() const override { return framesRendered_; }
    bool songEnded() const override { return ended_; }
    std::int64_t endFrame() const override { return endFrame_; }
    void setChannelVolume(int index, int volume) override;
    int channelVolume(int index) const override;
    void setMasterVolume(int percent) override { output_.setMasterVolume(percent); }
    void setFadeVolume(int percent) override { output_.setFadeVolume(percent); }
    void setStereoMix(int percent) override { stereoMix_ = percent; }
    void setNormalize(bool on) override { output_.setNormalize(on); }
    int normalizeGainPercent() const override { return output_.normalizeGainPercent(); }

private:
    struct File {
        std::vector<std::uint8_t> bytes;
        std::unique_ptr<TrackEmulator> emulator;
        int chip = -1;
    };
    struct Song {
        int file = 0;
        int track = 0;
        bool loops = false;
    };
    // Where a flat channel index points: a chip and one of its voices.
    struct Channel {
        int chip = 0;
        int voice = 0;
        int volume = 100;
    };

    explicit PackBoard(int sampleRate);
    void detectEnd(int frames);

    std::vector<File> files_;
    std::vector<Song> songs_; // by song number
    std::vector<ChipInfo> chips_;
    std::vector<Channel> channels_;
    std::vector<float> mixed_;
    std::int64_t silentFrames_ = 0;
    std::vector<float> left_;
    std::vector<float> right_;
    OutputStage output_;
    int sampleRate_ = 44100;
    int stereoMix_ = 0;
    int current_ = -1; // the file playing, or -1
    bool loops_ = false;
    bool ended_ = false;
    std::int64_t framesRendered_ = 0;
    std::int64_t endFrame_ = 0;
};

} // namespace vornel::m1
