#pragma once

#include "driver_list.h"
#include "sound_program.h"

#include <cstdint>

namespace vornel::m1 {

// One channel's oscillator and level, rendered into a float mix (1.0 = full
// scale). The oscillators are a pulse with band-limited edges and no DC at
// any duty, a 4-bit triangle, LFSR noise and 8 kHz sample playback with
// linear interpolation. Every level change (note on and off, volume events,
// channel volume, pan) is a short linear ramp, so nothing steps. Not
// thread-safe; the synthesiser that owns it is guarded by the engine.
class Voice {
public:
    void setup(VoiceKind kind, int pan, int sampleRate);
    VoiceKind kind() const { return kind_; }

    // Starts a note (on a sample channel: sample number note), or stops
    // the sounding one. A sample that interrupts another waits for the
    // other's ramp down first.
    void noteOn(int note, const std::vector<Sample>& samples);
    void noteOff();
    // Voice settings that change the level.
    void setVolume(int volume);        // 0..15
    void setDuty(int duty);            // pulse duty 0..3 or noise mode 0..1
    void setChannelVolume(int volume); // 0..255, 100 = unchanged
    int channelVolume() const { return channelVolume_; }
    void setStereoMix(int percent);     // 0 = as panned .. 100 = mono
    void setAmplitude(float amplitude); // level of a voice at volume 15
    // Silences at once and forgets the note (a new song starts).
    void reset();

    bool audible() const { return gainLeft_ != 0.0f || gainRight_ != 0.0f || rampFrames_ > 0; }
    void render(float* left, float* right, int frames);

private:
    void retarget();
    void startSample(int number);
    // Renders up to frames; fewer when a sample runs out.
    int renderSegment(float* left, float* right, int frames);

    VoiceKind kind_ = VoiceKind::Pulse;
    int pan_ = 0;
    int sampleRate_ = 44100;
    int rampLength_ = 1;
    float amplitude_ = 0.0f;
    int volume_ = 15;
    int duty_ = 2;
    int channelVolume_ = 100;
    int stereoMix_ = 0;
    bool gate_ = false;

    std::uint32_t phase_ = 0;
    std::uint32_t step_ = 0;
    float inverseStep_ = 0.0f;
    std::uint32_t lfsr_ = 1;
    const std::vector<Sample>* samples_ = nullptr;
    const Sample* sample_ = nullptr;
    std::uint64_t samplePosition_ = 0; // 32.32 fixed point, in source samples
    std::uint64_t sampleStep_ = 0;
    int pendingSample_ = -1;

    float gainLeft_ = 0.0f;
    float gainRight_ = 0.0f;
    float targetLeft_ = 0.0f;
    float targetRight_ = 0.0f;
    float rampLeft_ = 0.0f;
    float rampRight_ = 0.0f;
    int rampFrames_ = 0;
};

} // namespace vornel::m1
