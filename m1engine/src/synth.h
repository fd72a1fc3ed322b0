#pragma once

#include "driver_list.h"
#include "sound_program.h"

#include <cstdint>
#include <vector>

namespace vornel::m1 {

// The programmable sound generator of the boards: one voice per channel of
// the board (pulse with duty, 4-bit triangle, LFSR noise, 8 kHz sample
// playback), a sequencer that steps the song's event streams, and the mix
// with channel volumes, panning, stereo mix, master and fade volume and the
// automatic normalisation gain. Not thread-safe; the engine guards it.
class Synth {
public:
    void setBoard(const BoardInfo& board, std::vector<Sample> samples);
    void setSampleRate(int rate) { sampleRate_ = rate; }
    int sampleRate() const { return sampleRate_; }

    // Starts a song from its beginning; resets the normalisation gain unless
    // keepGain is set.
    void start(const SongData& song, bool keepGain);
    // Silences every voice; render() then gives silence.
    void stop();
    // Renders frames of interleaved stereo 16-bit samples.
    void render(std::int16_t* out, int frames);
    // True once every channel of a finite song has reached its end.
    bool songEnded() const { return ended_; }

    int channelCount() const { return static_cast<int>(voices_.size()); }
    void setChannelVolume(int index, int volume);
    int channelVolume(int index) const;

    void setMasterVolume(int percent) { master_ = percent; }
    void setFadeVolume(int percent) { fade_ = percent; }
    void setStereoMix(int percent) { stereoMix_ = percent; }
    void setNormalize(bool on) { normalize_ = on; }
    int normalizeGainPercent() const { return static_cast<int>(normalizeGain_ * 100.0f + 0.5f); }

private:
    struct Voice {
        VoiceKind kind = VoiceKind::Pulse;
        int pan = 0;
        int channelVolume = 100;
        // Sequencer state.
        const std::vector<std::uint8_t>* stream = nullptr;
        std::size_t position = 0;
        int ticksLeft = 0;
        int gateTicks = 0;
        bool finished = true;
        int volume = 15;
        int duty = 2;
        // Oscillator state.
        bool sounding = false;
        int note = 0;
        std::uint32_t phase = 0;
        std::uint32_t step = 0;
        std::uint32_t lfsr = 1;
        const Sample* sample = nullptr;
        std::uint32_t samplePosition = 0;
    };

    void advanceTick();
    void readEvents(Voice& voice);
    void startNote(Voice& voice, int note);
    void renderVoice(Voice& voice, float* left, float* right, int frames);

    std::vector<Voice> voices_;
    std::vector<Sample> samples_;
    std::vector<std::vector<std::uint8_t>> streams_;
    std::vector<float> mixLeft_;
    std::vector<float> mixRight_;
    int sampleRate_ = 44100;
    double framesPerTick_ = 1000.0;
    double frameUntilTick_ = 0.0;
    bool playing_ = false;
    bool loops_ = false;
    bool ended_ = false;
    float voiceAmplitude_ = 1.0f;
    int master_ = 100;
    int fade_ = 100;
    int stereoMix_ = 0;
    bool normalize_ = false;
    float normalizeGain_ = 1.0f;
};

} // namespace vornel::m1
