#pragma once

#include "driver_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vornel::m1 {

// An archive the boot asked for: its file name and where the event handler
// found it (empty path: not found).
struct ArchiveLocation {
    std::string name;
    std::string path;
};

struct RomLoadResult {
    std::vector<std::vector<std::uint8_t>> files; // in the game's ROM order
    std::vector<std::string> errors;              // one line per problem
    bool ok() const { return errors.empty(); }
};

// Reads every ROM file of the game from the archives (read-only), finding
// each by CRC32 in any of them, or by name (letter case ignored) when its
// listed CRC is 0, and checks size and CRC of the data read.
RomLoadResult LoadRomFiles(const GameInfo& game, const std::vector<ArchiveLocation>& archives);

} // namespace vornel::m1
