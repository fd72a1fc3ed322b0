#include "voice.h"

#include <algorithm>
#include <cmath>

namespace vornel::m1 {

namespace {

// Length of every level ramp: short enough to keep notes crisp, long
// enough that a note start or stop does not click.
constexpr double rampSeconds = 0.004;
constexpr double phaseUnit = 4294967296.0; // one turn of a 32-bit phase

double NoteFrequency(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// The correction of a unit step (from -1 to +1) at phase 0, for a phase
// within one step of it (polynomial band-limited step): it rounds the edge
// off over two samples instead of letting it alias.
inline float EdgeCorrection(std::uint32_t phase, float inverseStep) {
    if (phase < 0x80000000u) {
        const float after = 1.0f - static_cast<float>(phase) * inverseStep;
        return -after * after;
    }
    const float before = 1.0f - static_cast<float>(0u - phase) * inverseStep;
    return before * before;
}

} // namespace

void Voice::setup(VoiceKind kind, int pan, int sampleRate) {
    kind_ = kind;
    pan_ = pan;
    sampleRate_ = sampleRate;
    rampLength_ = std::max(1, static_cast<int>(sampleRate * rampSeconds));
    reset();
}

void Voice::reset() {
    gate_ = false;
    volume_ = 15;
    duty_ = 2;
    phase_ = 0;
    lfsr_ = 1;
    sample_ = nullptr;
    pendingSample_ = -1;
    gainLeft_ = gainRight_ = targetLeft_ = targetRight_ = rampLeft_ = rampRight_ = 0.0f;
    rampFrames_ = 0;
}

void Voice::noteOn(int note, const std::vector<Sample>& samples) {
    const double rate = static_cast<double>(sampleRate_);
    switch (kind_) {
    case VoiceKind::Pulse:
    case VoiceKind::Triangle:
        step_ = static_cast<std::uint32_t>(std::min(0.45, NoteFrequency(note) / rate) * phaseUnit);
        break;
    case VoiceKind::Noise:
        // The note picks the shift clock of the noise register.
        step_ = static_cast<std::uint32_t>(std::min(0.99, NoteFrequency(note) * 8.0 / rate) * phaseUnit);
        break;
    case VoiceKind::Sample:
        samples_ = &samples;
        sampleStep_ = static_cast<std::uint64_t>(format::sampleRate / rate * phaseUnit);
        if (sample_ && audible()) {
            // Fade the sounding sample out before the next one starts.
            pendingSample_ = note;
            gate_ = false;
            retarget();
        } else {
            startSample(note);
        }
        return;
    }
    inverseStep_ = step_ > 0 ? 1.0f / static_cast<float>(step_) : 0.0f;
    gate_ = true;
    retarget();
}

void Voice::startSample(int number) {
    pendingSample_ = -1;
    sample_ = number >= 0 && samples_ && static_cast<std::size_t>(number) < samples_->size()
                  ? &(*samples_)[static_cast<std::size_t>(number)]
                  : nullptr;
    samplePosition_ = 0;
    gate_ = sample_ != nullptr;
    retarget();
}

void Voice::noteOff() {
    gate_ = false;
    pendingSample_ = -1;
    retarget();
}

void Voice::setDuty(int duty) {
    // A new noise mode starts its register afresh, so that its output is
    // the sequence whose mean the mode takes away.
    if (kind_ == VoiceKind::Noise && (duty & 1) != (duty_ & 1))
        lfsr_ = 1;
    duty_ = duty & 3;
}

void Voice::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, 15);
    retarget();
}

void Voice::setChannelVolume(int volume) {
    channelVolume_ = std::clamp(volume, 0, 255);
    retarget();
}

void Voice::setStereoMix(int percent) {
    stereoMix_ = std::clamp(percent, 0, 100);
    retarget();
}

void Voice::setAmplitude(float amplitude) {
    amplitude_ = amplitude;
    retarget();
}

void Voice::retarget() {
    const float level =
        gate_ ? amplitude_ * static_cast<float>(volume_) / 15.0f * static_cast<float>(channelVolume_) / 100.0f : 0.0f;
    const float pan = static_cast<float>(pan_) * static_cast<float>(100 - stereoMix_) / 100.0f;
    const float left = level * std::min(1.0f, (100.0f - pan) / 100.0f);
    const float right = level * std::min(1.0f, (100.0f + pan) / 100.0f);
    if (left == targetLeft_ && right == targetRight_)
        return;
    targetLeft_ = left;
    targetRight_ = right;
    rampFrames_ = rampLength_;
    rampLeft_ = (left - gainLeft_) / static_cast<float>(rampLength_);
    rampRight_ = (right - gainRight_) / static_cast<float>(rampLength_);
}

void Voice::render(float* left, float* right, int frames) {
    int done = 0;
    while (done < frames && audible()) {
        int segment = frames - done;
        if (rampFrames_ > 0)
            segment = std::min(segment, rampFrames_);
        const int rendered = renderSegment(left + done, right + done, segment);
        done += rendered;
        if (rampFrames_ > 0) {
            rampFrames_ -= rendered;
            if (rampFrames_ == 0) {
                gainLeft_ = targetLeft_;
                gainRight_ = targetRight_;
                rampLeft_ = rampRight_ = 0.0f;
                if (pendingSample_ >= 0)
                    startSample(pendingSample_);
            }
        }
        if (rendered < segment) {
            // The sample ran out: ramp down on its last value.
            gate_ = false;
            retarget();
        }
    }
}

int Voice::renderSegment(float* left, float* right, int frames) {
    float gainLeft = gainLeft_;
    float gainRight = gainRight_;
    const float rampLeft = rampFrames_ > 0 ? rampLeft_ : 0.0f;
    const float rampRight = rampFrames_ > 0 ? rampRight_ : 0.0f;
    const auto mix = [&](int i, float value) {
        left[i] += value * gainLeft;
        right[i] += value * gainRight;
        gainLeft += rampLeft;
        gainRight += rampRight;
    };
    std::uint32_t phase = phase_;
    const std::uint32_t step = step_;
    int rendered = frames;
    switch (kind_) {
    case VoiceKind::Pulse: {
        static constexpr std::uint32_t thresholds[4] = {0x20000000u, 0x40000000u, 0x80000000u, 0xC0000000u};
        // The mean of each duty's wave: taking it away leaves no DC.
        static constexpr float means[4] = {-0.75f, -0.5f, 0.0f, 0.5f};
        const std::uint32_t threshold = thresholds[duty_];
        const float mean = means[duty_];
        const std::uint32_t twoSteps = 2 * step;
        const float inverseStep = inverseStep_;
        for (int i = 0; i < frames; ++i) {
            float value = (phase < threshold ? 1.0f : -1.0f) - mean;
            if (static_cast<std::uint32_t>(phase + step) < twoSteps)
                value += EdgeCorrection(phase, inverseStep);
            if (static_cast<std::uint32_t>(phase - threshold + step) < twoSteps)
                value -= EdgeCorrection(phase - threshold, inverseStep);
            phase += step;
            mix(i, value);
        }
        break;
    }
    case VoiceKind::Triangle:
        for (int i = 0; i < frames; ++i) {
            const int level = static_cast<int>(phase >> 27);
            const int stepLevel = level < 16 ? level : 31 - level;
            phase += step;
            mix(i, static_cast<float>(stepLevel) / 7.5f - 1.0f);
        }
        break;
    case VoiceKind::Noise: {
        // From its start the long mode runs through all 32767 states, half
        // of them ones; the short mode repeats 93 steps with 16 ones, whose
        // mean would play as DC.
        static constexpr float means[2] = {0.0f, (16.0f - 77.0f) / 93.0f};
        const float mean = means[duty_ & 1];
        std::uint32_t lfsr = lfsr_;
        const int tap = duty_ & 1 ? 6 : 1;
        for (int i = 0; i < frames; ++i) {
            const std::uint32_t before = phase;
            phase += step;
            if (phase < before) {
                const std::uint32_t bit = (lfsr ^ (lfsr >> tap)) & 1u;
                lfsr = (lfsr >> 1) | (bit << 14);
            }
            mix(i, ((lfsr & 1u) ? 1.0f : -1.0f) - mean);
        }
        lfsr_ = lfsr;
        break;
    }
    case VoiceKind::Sample: {
        const std::vector<float> empty;
        const std::vector<float>& pcm = sample_ ? sample_->pcm : empty;
        const std::uint64_t last = pcm.empty() ? 0 : pcm.size() - 1;
        std::uint64_t position = samplePosition_;
        for (int i = 0; i < frames; ++i) {
            const std::uint64_t index = position >> 32;
            float value = pcm.empty() ? 0.0f : pcm[last];
            if (index < last) {
                const float fraction = static_cast<float>(position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
                value = pcm[index] + (pcm[index + 1] - pcm[index]) * fraction;
                position += sampleStep_;
            } else if (gate_) {
                rendered = i;
                break;
            }
            mix(i, value);
        }
        samplePosition_ = position;
        break;
    }
    }
    phase_ = phase;
    gainLeft_ = gainLeft;
    gainRight_ = gainRight;
    return rendered;
}

} // namespace vornel::m1
