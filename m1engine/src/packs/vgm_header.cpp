#include "packs/vgm_header.h"

#include "packs/byte_reader.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace vornel::m1::packs {

namespace {

struct ChipField {
    VgmChip chip;
    const char* name;
    std::uint32_t offset;
    std::uint32_t version; // the first version whose header has the field
};

// In VgmChip order, so a chip's entry is found by its value.
constexpr std::array<ChipField, 41> chipFields{{
    {VgmChip::YM2612, "YM2612", 0x2C, 0x110},
    {VgmChip::YM2151, "YM2151", 0x30, 0x110},
    {VgmChip::YM2413, "YM2413", 0x10, 0x100},
    {VgmChip::YM2203, "YM2203", 0x44, 0x151},
    {VgmChip::YM2608, "YM2608", 0x48, 0x151},
    {VgmChip::YM2610, "YM2610", 0x4C, 0x151},
    {VgmChip::YM3812, "YM3812", 0x50, 0x151},
    {VgmChip::YM3526, "YM3526", 0x54, 0x151},
    {VgmChip::Y8950, "Y8950", 0x58, 0x151},
    {VgmChip::YMF262, "YMF262", 0x5C, 0x151},
    {VgmChip::YMF278B, "YMF278B", 0x60, 0x151},
    {VgmChip::YMF271, "YMF271", 0x64, 0x151},
    {VgmChip::SN76489, "SN76489", 0x0C, 0x100},
    {VgmChip::AY8910, "AY-3-8910", 0x74, 0x151},
    {VgmChip::GameBoyDmg, "Game Boy DMG", 0x80, 0x161},
    {VgmChip::NesApu, "NES APU", 0x84, 0x161},
    {VgmChip::HuC6280, "HuC6280", 0xA4, 0x161},
    {VgmChip::K051649, "K051649", 0x9C, 0x161},
    {VgmChip::Pokey, "POKEY", 0xB0, 0x161},
    {VgmChip::SAA1099, "SAA1099", 0xC8, 0x171},
    {VgmChip::WonderSwan, "WonderSwan", 0xC0, 0x171},
    {VgmChip::VSU, "VSU", 0xC4, 0x171},
    {VgmChip::SegaPcm, "Sega PCM", 0x38, 0x151},
    {VgmChip::RF5C68, "RF5C68", 0x40, 0x151},
    {VgmChip::RF5C164, "RF5C164", 0x6C, 0x151},
    {VgmChip::Pwm, "PWM", 0x70, 0x151},
    {VgmChip::YMZ280B, "YMZ280B", 0x68, 0x151},
    {VgmChip::MultiPcm, "MultiPCM", 0x88, 0x161},
    {VgmChip::UPD7759, "uPD7759", 0x8C, 0x161},
    {VgmChip::OKIM6258, "OKIM6258", 0x90, 0x161},
    {VgmChip::OKIM6295, "OKIM6295", 0x98, 0x161},
    {VgmChip::K054539, "K054539", 0xA0, 0x161},
    {VgmChip::C140, "C140", 0xA8, 0x161},
    {VgmChip::K053260, "K053260", 0xAC, 0x161},
    {VgmChip::QSound, "QSound", 0xB4, 0x161},
    {VgmChip::Scsp, "SCSP", 0xB8, 0x171},
    {VgmChip::ES5503, "ES5503", 0xCC, 0x171},
    {VgmChip::ES5506, "ES5506", 0xD0, 0x171},
    {VgmChip::X1010, "X1-010", 0xD8, 0x171},
    {VgmChip::C352, "C352", 0xDC, 0x171},
    {VgmChip::GA20, "GA20", 0xE0, 0x171},
}};

constexpr bool TableFollowsEnumOrder() {
    for (std::size_t i = 0; i < chipFields.size(); ++i)
        if (static_cast<std::size_t>(chipFields[i].chip) != i)
            return false;
    return true;
}
static_assert(TableFollowsEnumOrder());

constexpr std::uint32_t headerSize = 0x40; // the fields every version has
constexpr std::uint32_t dualChipBit = 1u << 30;
constexpr std::uint32_t flagBits = 3u << 30;

// An offset the header stores relative to its own field; 0 stays 0.
std::uint64_t Absolute(std::uint32_t relative, std::uint32_t field) {
    return relative == 0 ? 0 : std::uint64_t{relative} + field;
}

} // namespace

const char* VgmChipName(VgmChip chip) {
    return chipFields[static_cast<std::size_t>(chip)].name;
}

std::uint32_t VgmHeader::clock(VgmChip chip) const {
    const auto found =
        std::find_if(chips.begin(), chips.end(), [chip](const VgmChipClock& c) { return c.chip == chip; });
    return found == chips.end() ? 0 : found->hertz;
}

VgmHeaderResult ReadVgmHeader(std::span<const std::uint8_t> bytes) {
    VgmHeaderResult result;
    if (!HasTag(bytes, 0, "Vgm ")) {
        result.error = "bad VGM header: no \"Vgm \" signature";
        return result;
    }
    if (bytes.size() < headerSize) {
        result.error = "bad VGM header: the file ends inside its header";
        return result;
    }
    VgmHeader& header = result.header;
    header.version = ReadLittle32(bytes, 0x08);
    header.endOfFileOffset = Absolute(ReadLittle32(bytes, 0x04), 0x04);
    header.gd3Offset = Absolute(ReadLittle32(bytes, 0x14), 0x14);
    header.totalSamples = ReadLittle32(bytes, 0x18);
    header.loopOffset = Absolute(ReadLittle32(bytes, 0x1C), 0x1C);
    header.loopSamples = ReadLittle32(bytes, 0x20);
    // Before 1.50 the data always starts at 0x40; a data offset that would
    // put it inside the fixed fields is read the same way.
    const std::uint64_t dataOffset = header.version >= 0x150 ? Absolute(ReadLittle32(bytes, 0x34), 0x34) : 0;
    header.dataOffset = std::max<std::uint64_t>(dataOffset, headerSize);
    if (header.dataOffset > bytes.size()) {
        result.error = "bad VGM header: the file ends inside its header";
        return result;
    }
    for (const ChipField& field : chipFields) {
        if (header.version < field.version || field.offset + 4 > header.dataOffset)
            continue;
        const std::uint32_t value = ReadLittle32(bytes, field.offset);
        const std::uint32_t hertz = value & ~flagBits;
        if (hertz != 0)
            header.chips.push_back({field.chip, hertz, (value & dualChipBit) != 0});
    }
    return result;
}

std::string HardwareText(const VgmHeader& header) {
    std::string text;
    for (const VgmChipClock& chip : header.chips) {
        char megahertz[32];
        std::snprintf(megahertz, sizeof megahertz, "%.2f", chip.hertz / 1e6);
        if (!text.empty())
            text += ", ";
        text += std::string(chip.dual ? "2x " : "") + VgmChipName(chip.chip) + " @ " + megahertz + " MHz";
    }
    return text;
}

// Debian's libgme 0.6.3 plays the PSG and the YM2612 (with its DAC). It is
// built without a YM2413 emulator: a file for that chip is refused with
// "YM2413 FM sound isn't supported" (the library tests over the fixtures
// check it), so the YM2413 counts as not played.
bool IsChipPlayable(VgmChip chip) {
    return chip == VgmChip::SN76489 || chip == VgmChip::YM2612;
}

std::vector<VgmChip> UnsupportedChips(const VgmHeader& header) {
    std::vector<VgmChip> unsupported;
    for (const VgmChipClock& chip : header.chips)
        if (!IsChipPlayable(chip.chip))
            unsupported.push_back(chip.chip);
    return unsupported;
}

std::string UnsupportedChipsMessage(const VgmHeader& header) {
    std::string message;
    for (const VgmChip chip : UnsupportedChips(header))
        message += std::string(message.empty() ? "unsupported sound chips: " : ", ") + VgmChipName(chip);
    return message;
}

} // namespace vornel::m1::packs
