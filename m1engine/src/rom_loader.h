#pragma once

#include "driver_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vornel::m1 {

// An archive the boot asked for: its file name, where the event handler
// found it (empty path: not found), and whether the boot fails without it.
// A parent's archive is optional: it is needed only for files that the
// set's own archive does not hold.
struct ArchiveLocation {
    std::string name;
    std::string path;
    bool required = true;
};

struct RomLoadResult {
    std::vector<std::vector<std::uint8_t>> files; // in the game's ROM order
    std::vector<std::string> errors;              // one line per problem
    bool ok() const { return errors.empty(); }
};

// Archives with more entries than this are refused before any entry is
// looked at; a sound board's ROM set has a few dozen files at most.
constexpr std::int64_t maximumArchiveEntries = 10000;

// Reads every ROM file of the game from the archives (read-only), finding
// each by CRC32 in any of them, or by name (letter case ignored) when its
// listed CRC is 0, and checks size and CRC of the data read.
RomLoadResult LoadRomFiles(const GameInfo& game, const std::vector<ArchiveLocation>& archives);

} // namespace vornel::m1
