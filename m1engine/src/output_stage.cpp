/*
 * Takes each stereo block through two passes. The first glides the volume gain over the samples in
 * place and notes the loudest result. The second ramps the normalisation gain evenly across the
 * block while it exchanges every sample for an older one from a circular delay line, then limits
 * and rounds that to 16 bits. Both gains, the line and the last peak carry over between calls, so
 * blocks must arrive in playing order.
 */
#include "output_stage.h"

#include "output_timing.h"

#include <algorithm>
#include <cmath>

namespace vornel::m1 {

namespace {

constexpr float normalizeTarget = 0.97f;
constexpr float normalizeMaximum = 4.0f;
constexpr float normalizeRisePerSecond = 2.0f;
// Blocks quieter than this (about -60 dB) leave the gain as it is.
constexpr float silence = 0.001f;
// Master and fade volume changes glide over about 20 ms.
constexpr double userGainSeconds = 0.02;
// Above the knee the limiter bends the level smoothly towards full scale.
constexpr float limiterKnee = 0.97f;

inline float SoftLimit(float value) {
    const float magnitude = std::fabs(value);
    if (magnitude <= limiterKnee)
        return value;
    const float room = 1.0f - limiterKnee;
    // tanh has slope 1 at zero, so the curve leaves the knee without a kink. A magnitude of 1.0
    // gives 0.97 + 0.03 * tanh(1), about 0.993.
    return std::copysign(limiterKnee + room * std::tanh((magnitude - limiterKnee) / room), value);
}

inline std::int16_t ToSample(float value) {
    const float scaled = std::clamp(SoftLimit(value), -1.0f, 1.0f) * 32767.0f;
    // The cast cuts towards zero, so half a step away from zero is added first to round to the
    // nearest value. Full scale becomes 32767.5 and still casts to 32767.
    return static_cast<std::int16_t>(scaled + (scaled < 0.0f ? -0.5f : 0.5f));
}

} // namespace

void OutputStage::setSampleRate(int rate) {
    rate_ = rate;
    delayLeft_.assign(static_cast<std::size_t>(BlockFrames(rate)), 0.0f);
    delayRight_.assign(delayLeft_.size(), 0.0f);
    userGainSmoothing_ = static_cast<float>(1.0 - std::exp(-1.0 / (userGainSeconds * rate)));
    settle();
}

void OutputStage::settle() {
    userGain_ = userGainTarget();
    std::fill(delayLeft_.begin(), delayLeft_.end(), 0.0f);
    std::fill(delayRight_.begin(), delayRight_.end(), 0.0f);
    delayedPeak_ = 0.0f;
}

float OutputStage::userGainTarget() const {
    return static_cast<float>(master_) / 100.0f * static_cast<float>(fade_) / 100.0f;
}

void OutputStage::process(float* left, float* right, std::int16_t* out, int frames) {
    const float target = userGainTarget();
    float peak = 0.0f;
    float userGain = userGain_;
    // The glide only nears its target, so within 1e-6 it snaps there; a fade to 0 thus ends in
    // exact silence.
    const float smoothing = std::fabs(target - userGain) < 1e-6f ? 0.0f : userGainSmoothing_;
    if (smoothing == 0.0f)
        userGain = target;
    for (int i = 0; i < frames; ++i) {
        userGain += (target - userGain) * smoothing;
        left[i] *= userGain;
        right[i] *= userGain;
        peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    }
    userGain_ = userGain;

    // What comes out now is what went into the delay line before; the gain
    // for it must suit that and, looking ahead, the block just measured.
    const float lookAheadPeak = std::max(peak, delayedPeak_);
    delayedPeak_ = peak;
    float next = 1.0f;
    if (normalize_) {
        next = normalizeGain_;
        if (lookAheadPeak > silence) {
            // A peak of 0.5 wants 0.97 / 0.5 = 1.94; a peak of 0.1 would want 9.7 and is held to
            // 4.
            const float wanted = std::min(normalizeMaximum, normalizeTarget / lookAheadPeak);
            // The exponent is the block's length in seconds, so the rise does not depend on block
            // size: 110 frames at 44100 Hz allow a factor of about 1.0017.
            const float rise = std::pow(normalizeRisePerSecond, static_cast<float>(frames) / static_cast<float>(rate_));
            if (wanted < normalizeGain_)
                next = wanted;
            else if (fade_ >= 100)
                next = std::min(wanted, normalizeGain_ * rise);
        }
    }
    const float step = frames > 0 ? (next - normalizeGain_) / static_cast<float>(frames) : 0.0f;
    float gain = normalizeGain_;
    const std::size_t delay = delayLeft_.size();
    for (int i = 0; i < frames; ++i) {
        gain += step;
        // Read before the slot is overwritten: it holds the sample from one full turn of the line
        // ago.
        const float delayedLeft = delayLeft_[delayAt_];
        const float delayedRight = delayRight_[delayAt_];
        delayLeft_[delayAt_] = left[i];
        delayRight_[delayAt_] = right[i];
        delayAt_ = delayAt_ + 1 == delay ? 0 : delayAt_ + 1;
        out[2 * i] = ToSample(delayedLeft * gain);
        out[2 * i + 1] = ToSample(delayedRight * gain);
    }
    normalizeGain_ = next;
}

} // namespace vornel::m1
