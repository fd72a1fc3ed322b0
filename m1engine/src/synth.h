#pragma once

#include "driver_list.h"
#include "output_stage.h"
#include "sound_program.h"
#include "voice.h"

#include <cstdint>
#include <vector>

namespace vornel::m1 {

// The programmable sound generator of the boards: one voice per channel of
// the board, a sequencer that steps the song's event streams, and the mix
// with channel volumes, panning and stereo mix, followed by the output
// stage (master and fade volume, normalisation, limiter). Not thread-safe;
// the engine guards it.
class Synth {
public:
    void setBoard(const BoardInfo& board, std::vector<Sample> samples);
    void setSampleRate(int rate);
    int sampleRate() const { return sampleRate_; }

    // Starts a song from its beginning; resets the normalisation gain unless
    // keepGain is set.
    void start(const SongData& song, bool keepGain);
    // Silences every voice; render() then gives silence.
    void stop();
    // Renders frames of interleaved stereo 16-bit samples.
    void render(std::int16_t* out, int frames);
    // Frames rendered since the song started.
    std::int64_t framesRendered() const { return framesRendered_; }
    // True once every channel of a finite song has reached its end and its
    // last note has died away; endFrame() is then the frame where that was.
    bool songEnded() const { return ended_; }
    std::int64_t endFrame() const { return endFrame_; }

    int channelCount() const { return static_cast<int>(voices_.size()); }
    void setChannelVolume(int index, int volume);
    int channelVolume(int index) const;

    void setMasterVolume(int percent) { output_.setMasterVolume(percent); }
    void setFadeVolume(int percent) { output_.setFadeVolume(percent); }
    void setStereoMix(int percent);
    void setNormalize(bool on) { output_.setNormalize(on); }
    int normalizeGainPercent() const { return output_.normalizeGainPercent(); }

private:
    // Where a channel's sequencer stands in its event stream.
    struct Track {
        const std::vector<std::uint8_t>* stream = nullptr;
        std::size_t position = 0;
        int ticksLeft = 0;
        int gateTicks = 0;
        bool finished = true;
    };

    void advanceTick();
    void readEvents(Track& track, Voice& voice);

    std::vector<Voice> voices_;
    std::vector<Track> tracks_;
    std::vector<Sample> samples_;
    std::vector<std::vector<std::uint8_t>> streams_;
    std::vector<float> mixLeft_;
    std::vector<float> mixRight_;
    OutputStage output_;
    int sampleRate_ = 44100;
    int stereoMix_ = 0;
    double framesPerTick_ = 1000.0;
    double frameUntilTick_ = 0.0;
    bool playing_ = false;
    bool loops_ = false;
    bool ended_ = false;
    std::int64_t framesRendered_ = 0;
    std::int64_t endFrame_ = 0;
};

} // namespace vornel::m1
