#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vornel::m1::packs {

// The texts of a GD3 tag (the tag of VGM files), in UTF-8.
struct Gd3Tag {
    std::uint32_t version = 0; // 0x100 for 1.00
    std::string trackTitle, trackTitleJapanese;
    std::string game, gameJapanese;
    std::string system, systemJapanese;
    std::string author, authorJapanese;
    std::string releaseDate; // free text, often "1990/05/12" or "1990"
    std::string ripper;
    std::string notes;
};

struct Gd3TagResult {
    Gd3Tag tag;
    std::string error; // empty when the tag was read
    bool ok() const { return error.empty(); }
};

// Reads the tag from bytes that start at its "Gd3 " signature. Damage is
// tolerated where the texts can still be read: a length past the end or an
// odd length reads what is there, and texts that are missing at the end
// stay empty. Only a missing signature or a header cut short fails. Pure
// function, any thread.
Gd3TagResult ReadGd3Tag(std::span<const std::uint8_t> bytes);

// The tag of a whole VGM file, found through the header's absolute tag
// offset; fails when the file has no tag or the offset is outside it.
Gd3TagResult ReadVgmGd3Tag(std::span<const std::uint8_t> vgmFile, std::uint64_t gd3Offset);

// The year of a release date in any of the usual forms: the first group of
// exactly four digits ("1990/05/12", "12.05.1990" and "1990" give "1990").
// Empty when there is none.
std::string YearFromDate(std::string_view date);

} // namespace vornel::m1::packs
