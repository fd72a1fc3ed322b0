#include "packs/vgm/sn76489.h"

#include <algorithm>
#include <cmath>

namespace vornel::m1::vgm {

namespace {

// Each attenuation step is 2 dB; the last one silences the channel.
constexpr std::array<float, 16> MakeLevels() {
    std::array<float, 16> levels{};
    float level = 1.0f;
    for (int i = 0; i < 15; ++i) {
        levels[static_cast<std::size_t>(i)] = level;
        level *= 0.794328235f; // 10^(-2/20)
    }
    return levels;
}
constexpr std::array<float, 16> levelOf = MakeLevels();

} // namespace

Sn76489::Sn76489(std::uint32_t clock, double sampleRate, std::uint16_t feedback, int width)
    : feedback_(feedback == 0 ? 0x0009 : feedback), width_(width <= 0 || width > 32 ? 16 : width) {
    const double ticks = static_cast<double>(clock) / 16.0 / (sampleRate > 0 ? sampleRate : 1.0);
    ticksPerSample_ = std::max<Ticks>(1, std::llround(std::ldexp(ticks, fractionBits)));
    shifter_ = 1u << (width_ - 1);
}

void Sn76489::write(std::uint8_t value) {
    const bool latch = (value & 0x80) != 0;
    if (latch)
        latched_ = value >> 4 & 7;
    const int channel = latched_ >> 1;
    const bool volume = (latched_ & 1) != 0;
    Tone& tone = channel < 3 ? tones_[static_cast<std::size_t>(channel)] : noise_;
    if (volume) {
        tone.attenuation = value & 0x0F;
    } else if (channel < 3) {
        // A latch byte sets the low four bits of the period, a data byte
        // the high six.
        tone.period = latch ? (tone.period & 0x3F0) | (value & 0x0F) : (tone.period & 0x0F) | (value & 0x3F) << 4;
    } else {
        noiseControl_ = value & 7;
        shifter_ = 1u << (width_ - 1);
    }
}

float Sn76489::Average(Tone& tone, Ticks span) {
    // A period of 0 or 1 holds the output high: games play samples that way.
    if (tone.period <= 1)
        return 1.0f;
    const Ticks period = Ticks{tone.period} << fractionBits;
    Ticks sum = 0;
    Ticks left = span;
    while (tone.countdown <= left) {
        sum += tone.output * tone.countdown;
        left -= tone.countdown;
        tone.output = -tone.output;
        tone.countdown = period;
    }
    sum += tone.output * left;
    tone.countdown -= left;
    return static_cast<float>(sum) / static_cast<float>(span);
}

int Sn76489::noisePeriod() const {
    const int rate = noiseControl_ & 3;
    return rate == 3 ? tones_[2].period : 0x10 << rate;
}

float Sn76489::noiseAverage(Ticks span) {
    const Ticks period = Ticks{noisePeriod() < 1 ? 1 : noisePeriod()} << fractionBits;
    const bool white = (noiseControl_ & 4) != 0;
    Ticks sum = 0;
    Ticks left = span;
    while (noise_.countdown <= left) {
        sum += (shifter_ & 1 ? 1 : -1) * noise_.countdown;
        left -= noise_.countdown;
        noise_.countdown = period;
        noise_.output = -noise_.output;
        if (noise_.output > 0) {
            // The register shifts on every second count: white noise feeds
            // back the parity of the tapped bits, periodic noise bit 0.
            const std::uint32_t bit =
                white ? static_cast<std::uint32_t>(__builtin_parity(shifter_ & feedback_)) : shifter_ & 1;
            shifter_ = shifter_ >> 1 | bit << (width_ - 1);
        }
    }
    sum += (shifter_ & 1 ? 1 : -1) * left;
    noise_.countdown -= left;
    return static_cast<float>(sum) / static_cast<float>(span);
}

void Sn76489::step(std::array<float, channelCount>& levels) {
    for (std::size_t i = 0; i < 3; ++i) {
        Tone& tone = tones_[i];
        const float level = levelOf[static_cast<std::size_t>(tone.attenuation)];
        // A silent channel still counts, so its phase stays true.
        levels[i] = level * Average(tone, ticksPerSample_);
    }
    levels[3] = levelOf[static_cast<std::size_t>(noise_.attenuation)] * noiseAverage(ticksPerSample_);
}

} // namespace vornel::m1::vgm
