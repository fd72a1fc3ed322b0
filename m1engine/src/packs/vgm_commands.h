#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vornel::m1::packs {

// Why the game music library would crash playing an unpacked VGM file, or
// empty. Its commands are walked as the library walks them: from the data
// offset and from the loop start, each command as long as the library takes
// it, until the end command or the end of the file. The library crashes on
// a write to a YM2612 register (other than the sample port) when it plays
// the file without that chip (`withYm2612` false: the header gives it no
// clock), and on a sample command (0x80-0x8F) that reads outside the file
// (after a seek, 0xE0, past the sample data); and on an SN76489 or YM2612
// clock far from any real board's, which also makes it fail an assertion
// or play very slowly. Takes time linear in the size of the file. Pure
// function, any thread.
std::string VgmCommandHazard(std::span<const std::uint8_t> vgm, bool withYm2612);

// The length in bytes of the command at `at` (which must be inside the
// file), the command byte included, as the library takes it: a data block
// counts its header and its stated size, which may pass the end of a
// damaged file. Pure function, any thread.
std::uint64_t VgmCommandLength(std::span<const std::uint8_t> vgm, std::uint64_t at);

} // namespace vornel::m1::packs
