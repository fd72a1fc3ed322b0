#pragma once

#include <array>
#include <cstdint>

namespace vornel::m1::vgm {

// The SN76489 sound generator of the Master System and the Mega Drive: three
// square-wave tone channels and one noise channel, each with a 4-bit
// attenuation. The chip steps at a sixteenth of its clock; every output
// sample is the average of the channels' levels over the steps it spans, so
// tones near the top of the range do not alias harshly.
class Sn76489 {
public:
    static constexpr int channelCount = 4;

    // `feedback` is the noise shift register's tap pattern and `width` its
    // length in bits (Sega's chips: 0x0009 and 16).
    Sn76489(std::uint32_t clock, double sampleRate, std::uint16_t feedback = 0x0009, int width = 16);

    void write(std::uint8_t value);
    // The Game Gear's stereo register: bits 4-7 put channels 0-3 on the
    // left, bits 0-3 on the right.
    void writeStereo(std::uint8_t value) { stereo_ = value; }

    // Whether the channel is heard on that side (the Game Gear's register;
    // both sides on other systems).
    bool onLeft(int channel) const { return (stereo_ >> (4 + channel) & 1) != 0; }
    bool onRight(int channel) const { return (stereo_ >> channel & 1) != 0; }

    // One output sample: each channel's level averaged over the sample, full
    // volume being +-1.
    void step(std::array<float, channelCount>& levels);

private:
    // Time in steps of the chip, 16 fractional bits.
    using Ticks = std::int64_t;
    static constexpr int fractionBits = 16;

    struct Tone {
        int period = 0; // 10 bits
        Ticks countdown = 0;
        int output = 1; // +1 or -1
        int attenuation = 15;
    };
    // Averages a square wave of `tone` over `span` ticks, advancing it.
    static float Average(Tone& tone, Ticks span);
    float noiseAverage(Ticks span);
    int noisePeriod() const;

    std::array<Tone, 3> tones_{};
    Tone noise_{};
    int noiseControl_ = 0; // bit 2: white noise; bits 0-1: rate
    std::uint32_t shifter_ = 0;
    std::uint32_t feedback_ = 0x0009;
    int width_ = 16;
    int latched_ = 0; // register of the last latch byte: channel * 2 + volume
    std::uint8_t stereo_ = 0xFF;
    Ticks ticksPerSample_ = 0;
};

} // namespace vornel::m1::vgm
