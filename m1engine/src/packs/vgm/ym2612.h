#pragma once

#include <array>
#include <cstdint>

namespace vornel::m1::vgm {

// The YM2612 (OPN2) FM synthesiser of the Mega Drive: six channels of four
// operators each, run at the chip's own rate of clock / 144 samples per
// second. Sines and levels come from logarithmic tables as in the chip
// (a 10-bit phase into a quarter-wave log-sine, attenuation added in the log
// domain, then an exponent table), envelopes from the chip's rate counters,
// and the LFO steps at the chip's periods. Channel 6 can play the 8-bit DAC
// instead. SSG-EG envelopes (repeat, alternate, hold, invert) are
// followed at the envelope clock. Not emulated: the timers and CSM key-on,
// and the chip's one-sample operator pipeline delays.
class Ym2612 {
public:
    static constexpr int channelCount = 6;

    // `port` 0 or 1; registers 0x21-0x2F are global and on port 0 only.
    void write(int port, std::uint8_t address, std::uint8_t value);

    // One sample of every channel (14-bit signed, +-8191) with its speakers:
    // bit 1 left, bit 0 right. Channel 6 is the DAC while that is enabled.
    struct Sample {
        std::array<int, channelCount> out;
        std::array<std::uint8_t, channelCount> speakers;
    };
    void step(Sample& sample);
    bool dacEnabled() const { return dacEnabled_; }

private:
    enum class EnvelopeState : std::uint8_t { Attack, Decay, Sustain, Release };
    struct Operator {
        // registers
        int detune = 0;
        int multiple = 0;
        int totalLevel = 0; // 10-bit attenuation units (register << 3)
        int keyScale = 0;
        int attackRate = 0, decayRate = 0, sustainRate = 0, releaseRate = 0;
        int sustainLevel = 0; // 10-bit attenuation units
        bool amOn = false;
        int ssg = 0; // SSG-EG: bit 3 on, bit 2 attack (inverted), bit 1 alternate, bit 0 hold
        // state
        bool ssgInverted = false; // an alternating SSG-EG envelope on its way back
        std::uint32_t phase = 0;  // 20 bits
        std::uint32_t increment = 0;
        int envelope = 1023; // attenuation, 0 loudest
        EnvelopeState state = EnvelopeState::Release;
        bool keyed = false;
        int keyCode = 0;
    };
    struct Channel {
        std::array<Operator, 4> ops; // OP1..OP4
        int fnum = 0;
        int block = 0;
        int algorithm = 0;
        int feedback = 0;
        int ams = 0;
        int pms = 0;
        std::uint8_t speakers = 3;
        std::array<int, 2> lastOp1{}; // OP1's last two outputs, for feedback
        std::array<int, 4> levels{};  // the operators' attenuation: envelope, TL and AM
    };
    // Channel 3's per-operator frequencies in its special mode (OP1..OP3).
    struct SpecialFrequency {
        int fnum = 0;
        int block = 0;
    };

    void writeOperator(Channel& channel, int op, int reg, std::uint8_t value);
    void writeChannel(int index, int reg, std::uint8_t value);
    void keyOn(Channel& channel, int op, bool on);
    void updateIncrements(int index);
    void tickEnvelopes();
    // The SSG-EG envelope's turn once it passes half-way down.
    static void TurnSsgEnvelope(Operator& o);
    void tickLfo();
    // The operators' levels, after a register write, an envelope step or
    // an LFO step changed them.
    void refreshLevels();
    int channelOutput(Channel& channel);

    std::array<Channel, channelCount> channels_{};
    std::array<SpecialFrequency, 3> special_{};
    bool specialMode_ = false;
    std::uint8_t frequencyLatch_ = 0;
    std::uint8_t specialLatch_ = 0;
    bool dacEnabled_ = false;
    int dac_ = 0;
    bool lfoOn_ = false;
    int lfoPeriod_ = 108;
    int lfoDivider_ = 0;
    int lfoCounter_ = 0; // 7 bits
    int lfoAm_ = 0;      // 0..126, attenuation units
    int lfoPmStep_ = 0;  // 0..31
    bool levelsStale_ = true;
    int envelopeDivider_ = 0;
    std::uint32_t envelopeCounter_ = 0;
};

} // namespace vornel::m1::vgm
