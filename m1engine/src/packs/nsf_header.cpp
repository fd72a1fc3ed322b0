/*
 * Reads the fixed fields of an NSF header and decides whether the file can be played.
 * ReadNsfHeader makes sure that the whole header is there, copies its fields from their offsets
 * and only then judges their values; the first problem found ends the reading with an error text.
 * The checks on addresses and the region byte are kept apart from the layout, as NSFE files store
 * the same values elsewhere.
 */
#include "packs/nsf_header.h"

#include "packs/byte_reader.h"
#include "packs/text_encoding.h"

#include <algorithm>

namespace vornel::m1::packs {

namespace {

constexpr std::size_t textSize = 32;

// "$8000" style text of a 16-bit address, for messages.
std::string HexAddress(std::uint16_t address) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "$";
    // Goes from the highest four bits to the lowest, so 0x6000 gives "$6000" with all its digits.
    for (int shift = 12; shift >= 0; shift -= 4)
        text += digits[(address >> shift) & 0xF];
    return text;
}

std::string HeaderText(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // The caller must have checked the size: subspan needs all 32 bytes from offset to be there.
    const std::string text = Utf8OrLatin1(UpToZero(bytes.subspan(offset, textSize)));
    return text == "<?>" ? std::string() : text;
}

} // namespace

bool NsfHeader::bankSwitched() const {
    return std::any_of(banks.begin(), banks.end(), [](std::uint8_t bank) { return bank != 0; });
}

NsfRegion NsfRegionFromByte(std::uint8_t value) {
    // Bit 1 is tested first and wins, so a byte of 3 means both regions and not PAL.
    if (value & 0x02)
        return NsfRegion::Both;
    return value & 0x01 ? NsfRegion::Pal : NsfRegion::Ntsc;
}

std::string CheckNsfAddresses(const NsfHeader& header) {
    // The program lives in cartridge space from $8000; the Famicom Disk
    // System adds RAM from $6000 that its programs load into.
    const std::uint16_t lowest = (header.expansionChips & nsfFds) ? 0x6000 : 0x8000;
    const std::string range = HexAddress(lowest) + "-$FFFF";
    // Only the lower end needs a test, as a 16-bit address cannot pass $FFFF.
    if (header.loadAddress < lowest)
        return "load address " + HexAddress(header.loadAddress) + " is outside " + range;
    if (header.initAddress < lowest)
        return "init address " + HexAddress(header.initAddress) + " is outside " + range;
    if (header.playAddress < lowest)
        return "play address " + HexAddress(header.playAddress) + " is outside " + range;
    return {};
}

NsfHeaderResult ReadNsfHeader(std::span<const std::uint8_t> bytes) {
    NsfHeaderResult result;
    // The returned copy keeps the fields read so far, so callers must ask ok() before they use the
    // header.
    const auto fail = [&result](const std::string& why) {
        result.error = "bad NSF header: " + why;
        return result;
    };
    // HasTag vouches for four bytes only, so the size is tested before bytes[4] is read.
    if (!HasTag(bytes, 0, "NESM") || bytes.size() < 5 || bytes[4] != 0x1A)
        return fail("no \"NESM\" signature");
    // The direct indexes and the bank copy below rely on this check, as does the subtraction for
    // programSize, which could otherwise wrap.
    if (bytes.size() < nsfHeaderSize)
        return fail("the file ends inside its header");
    NsfHeader& header = result.header;
    header.version = bytes[0x05];
    header.songCount = bytes[0x06];
    header.firstSong = bytes[0x07];
    header.loadAddress = ReadLittle16(bytes, 0x08);
    header.initAddress = ReadLittle16(bytes, 0x0A);
    header.playAddress = ReadLittle16(bytes, 0x0C);
    header.title = HeaderText(bytes, 0x0E);
    header.artist = HeaderText(bytes, 0x2E);
    header.copyright = HeaderText(bytes, 0x4E);
    header.ntscPlayMicroseconds = ReadLittle16(bytes, 0x6E);
    // The eight banks fill 0x70 to 0x77, right up to the PAL speed at 0x78.
    std::copy_n(bytes.begin() + 0x70, header.banks.size(), header.banks.begin());
    header.palPlayMicroseconds = ReadLittle16(bytes, 0x78);
    header.region = NsfRegionFromByte(bytes[0x7A]);
    header.expansionChips = bytes[0x7B];
    header.programOffset = nsfHeaderSize;
    header.programSize = bytes.size() - nsfHeaderSize;
    if (header.songCount < 1)
        return fail("no songs");
    if (header.firstSong < 1 || header.firstSong > header.songCount)
        header.firstSong = 1;
    // Needs expansionChips to be read already, because the FDS bit lowers the allowed start to
    // $6000.
    if (const std::string problem = CheckNsfAddresses(header); !problem.empty())
        return fail(problem);
    if (header.programSize == 0)
        return fail("no program after the header");
    return result;
}

std::vector<std::string> ExpansionChipNames(std::uint8_t expansionChips) {
    static constexpr const char* names[] = {"VRC6", "VRC7", "FDS", "MMC5", "Namco 163", "Sunsoft 5B"};
    std::vector<std::string> found;
    // The bit number is the index into names, so 0x05 gives "VRC6" and "FDS"; bits past the last
    // name are ignored.
    for (std::size_t bit = 0; bit < std::size(names); ++bit)
        if (expansionChips & (1u << bit))
            found.emplace_back(names[bit]);
    return found;
}

} // namespace vornel::m1::packs
