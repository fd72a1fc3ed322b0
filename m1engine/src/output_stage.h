#pragma once

#include <cstdint>
#include <vector>

namespace vornel::m1 {

// The last steps from the float mix of the voices (1.0 = full scale) to the
// 16-bit output: the master and fade volume, the automatic normalisation
// gain, and a soft limiter in place of hard clipping. Every gain change is
// smoothed sample by sample. (The voices carry no DC, so there is no DC
// blocker here, whose slow tail would outlast a song's end.) Not
// thread-safe; the engine guards it.
//
// Normalisation measures what the master and fade volume leave, and aims
// the loudest sample at 97 % of full scale. The output runs one block
// (lookAheadFrames) behind its input, so the gain has fallen by the time a
// loud block comes out; it rises by at most a factor 2 per second
// afterwards (up to 4), holds through silence, and does not rise while a
// fade-out is under way, so a fade still fades. Blocks are expected to be
// at most lookAheadFrames() long.
class OutputStage {
public:
    OutputStage() { setSampleRate(44100); }
    void setSampleRate(int rate);
    // How far the output runs behind the input, in frames.
    int lookAheadFrames() const { return static_cast<int>(delayLeft_.size()); }
    void setMasterVolume(int percent) { master_ = percent; }
    void setFadeVolume(int percent) { fade_ = percent; }
    void setNormalize(bool on) { normalize_ = on; }
    void resetNormalizeGain() { normalizeGain_ = 1.0f; }
    // Nothing sounds (a song starts): the volume takes its value at once.
    void settle();
    int normalizeGainPercent() const { return static_cast<int>(normalizeGain_ * 100.0f + 0.5f); }

    // Turns one block of the mix into interleaved stereo frames; left and
    // right are used as scratch space.
    void process(float* left, float* right, std::int16_t* out, int frames);

private:
    float userGainTarget() const;

    int rate_ = 44100;
    int master_ = 100;
    int fade_ = 100;
    bool normalize_ = false;
    float normalizeGain_ = 1.0f;
    float userGain_ = 1.0f;
    float userGainSmoothing_ = 0.001f;
    std::vector<float> delayLeft_;
    std::vector<float> delayRight_;
    std::size_t delayAt_ = 0;
    float delayedPeak_ = 0.0f; // of what the delay line holds
};

} // namespace vornel::m1
