#pragma once

#include "packs/nsf_header.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vornel::m1::packs {

// What an NSFE file says. The header fields come from INFO (the addresses,
// region, chips, song count and first song) and auth (title = game,
// artist, copyright); the per-track lists may be shorter than the song
// count, and a missing value is -1 (times) or empty (titles).
struct Nsfe {
    NsfHeader header;
    std::string ripper;
    std::vector<int> playlist;          // song indexes from 0, in play order
    std::vector<int> trackMilliseconds; // per song; -1 unknown
    std::vector<int> fadeMilliseconds;  // per song; -1 unknown
    std::vector<std::string> trackTitles;
};

struct NsfeResult {
    Nsfe nsfe;
    std::string error; // "bad NSFE file: ..." when the file cannot be played
    bool ok() const { return error.empty(); }
};

// Reads the chunks of an NSFE file up to NEND; without NEND the bytes must
// end where a chunk does.
// INFO and DATA must be there; an unknown chunk whose id starts with a
// capital letter marks data the player would need and fails the file;
// other unknown chunks are skipped. Pure function, any thread.
NsfeResult ReadNsfe(std::span<const std::uint8_t> bytes);

} // namespace vornel::m1::packs
