#include "packs/vgm_commands.h"

#include "packs/byte_reader.h"
#include "packs/vgm_header.h"

#include <array>
#include <string>
#include <utility>

namespace vornel::m1::packs {

namespace {

constexpr std::uint8_t ym2612Port0 = 0x52;
constexpr std::uint8_t ym2612Port1 = 0x53;
constexpr std::uint8_t ym2612SamplePort = 0x2A;
constexpr std::uint8_t psgCommand = 0x50;
constexpr std::uint8_t waitCommand = 0x61;
constexpr std::uint8_t endCommand = 0x66;
constexpr std::uint8_t dataBlockCommand = 0x67;
constexpr std::uint8_t sampleSeekCommand = 0xE0;
constexpr std::uint8_t sampleBlockType = 0x00;

// The length the library gives a command it has no case of its own for, by
// the command's high four bits (the byte itself included).
constexpr std::array<std::uint64_t, 16> lengthByHighBits{1, 1, 1, 2, 2, 3, 1, 1, 1, 1, 3, 3, 4, 4, 5, 5};

// The clocks of the chips the library plays must be near what real boards
// use: far below, its resampler fails an assertion and ends the program (a
// PSG at 768 Hz); far above, it takes half a minute to play a second (a
// YM2612 at 1 GHz). Real boards run these chips at 3 to 8 MHz.
constexpr std::uint32_t lowestClock = 500'000;
constexpr std::uint32_t highestClock = 20'000'000;

// The library takes the clock fields as they stand, flag bits and all, and
// whatever the rest of the header says, so they are read the same way.
std::string ClockHazard(std::span<const std::uint8_t> vgm) {
    constexpr std::uint64_t sn76489Field = 0x0C;
    constexpr std::uint64_t ym2612Field = 0x2C;
    for (const auto& [field, name] : {std::pair{sn76489Field, "SN76489"}, std::pair{ym2612Field, "YM2612"}}) {
        if (field + 4 > vgm.size())
            continue;
        const std::uint32_t clock = ReadLittle32(vgm, field);
        if (clock != 0 && (clock < lowestClock || clock > highestClock))
            return std::string("its ") + name + " clock of " + std::to_string(clock) + " Hz is out of range";
    }
    return {};
}

// The library's sample pointers: the sample data block, and the next
// sample read from it. Both start at the data; the loop goes on with them.
struct SamplePointers {
    std::uint64_t samples = 0;
    std::uint64_t next = 0;
};

std::string HazardFrom(std::span<const std::uint8_t> vgm, std::uint64_t at, bool withYm2612, SamplePointers& pointers) {
    auto& [samples, next] = pointers;
    while (at < vgm.size() && vgm[at] != endCommand) {
        const std::uint8_t command = vgm[at];
        const bool fmWrite = command == ym2612Port1 ||
                             (command == ym2612Port0 && (at + 1 >= vgm.size() || vgm[at + 1] != ym2612SamplePort));
        if (fmWrite && !withYm2612)
            return "it writes to a YM2612 that its header leaves out";
        if (command == dataBlockCommand && at + 2 < vgm.size() && vgm[at + 2] == sampleBlockType)
            samples = at + 7;
        if (command == sampleSeekCommand)
            next = samples + ReadLittle32(vgm, at + 1);
        if ((command & 0xF0) == 0x80 && next++ >= vgm.size())
            return "it reads samples from outside the file";
        at += VgmCommandLength(vgm, at);
    }
    return {};
}

} // namespace

std::uint64_t VgmCommandLength(std::span<const std::uint8_t> vgm, std::uint64_t at) {
    switch (vgm[at]) {
    case waitCommand:
        return 3;
    case psgCommand:
        return 2;
    case dataBlockCommand: // 0x67 0x66 type size32 data
        return 7 + std::uint64_t{ReadLittle32(vgm, at + 3)};
    default:
        return lengthByHighBits[vgm[at] >> 4];
    }
}

std::string VgmCommandHazard(std::span<const std::uint8_t> vgm, bool withYm2612) {
    if (std::string clock = ClockHazard(vgm); !clock.empty())
        return clock;
    const VgmHeaderResult read = ReadVgmHeader(vgm);
    if (!read.ok())
        return {};
    SamplePointers pointers{read.header.dataOffset, read.header.dataOffset};
    std::string hazard = HazardFrom(vgm, read.header.dataOffset, withYm2612, pointers);
    if (hazard.empty() && read.header.loopOffset != 0)
        hazard = HazardFrom(vgm, read.header.loopOffset, withYm2612, pointers);
    return hazard;
}

} // namespace vornel::m1::packs
