#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vornel::m1::packs {

enum class NsfRegion { Ntsc, Pal, Both };

// Bits of the expansion sound chip byte of NSF and NSFE files.
enum NsfExpansionChip : std::uint8_t {
    nsfVrc6 = 0x01,
    nsfVrc7 = 0x02,
    nsfFds = 0x04,
    nsfMmc5 = 0x08,
    nsfNamco163 = 0x10,
    nsfSunsoft5B = 0x20,
};

// What an NSF header says (an NSFE file fills the same fields from its
// chunks). Texts are UTF-8; the "<?>" that rippers write for an unknown
// text reads as empty.
struct NsfHeader {
    std::uint8_t version = 0;
    int songCount = 0;
    int firstSong = 1; // counted from 1
    std::uint16_t loadAddress = 0;
    std::uint16_t initAddress = 0;
    std::uint16_t playAddress = 0;
    std::string title, artist, copyright;
    std::uint16_t ntscPlayMicroseconds = 16639;
    std::uint16_t palPlayMicroseconds = 19997;
    std::array<std::uint8_t, 8> banks{}; // all zero: no bank switching
    NsfRegion region = NsfRegion::Ntsc;
    std::uint8_t expansionChips = 0; // NsfExpansionChip bits
    std::size_t programOffset = 0;   // where the program starts in the file
    std::size_t programSize = 0;

    bool bankSwitched() const;
};

struct NsfHeaderResult {
    NsfHeader header;
    std::string error; // "bad NSF header: ..." when the file cannot be played
    bool ok() const { return error.empty(); }
};

constexpr std::size_t nsfHeaderSize = 128;

// Reads and checks the 128-byte header of an NSF file: the signature, at
// least one song, addresses in the cartridge's space and a program after
// the header. A first song outside the songs reads as song 1. Pure
// function, any thread.
NsfHeaderResult ReadNsfHeader(std::span<const std::uint8_t> bytes);

// The expansion chips' names in bit order: "VRC6", "VRC7", "FDS", "MMC5",
// "Namco 163", "Sunsoft 5B".
std::vector<std::string> ExpansionChipNames(std::uint8_t expansionChips);

// Shared by the NSF and NSFE readers: an error text for addresses that no
// program can have, empty when they are fine.
std::string CheckNsfAddresses(const NsfHeader& header);

// The region byte of NSF and NSFE files (bit 0 PAL, bit 1 both).
NsfRegion NsfRegionFromByte(std::uint8_t value);

} // namespace vornel::m1::packs
