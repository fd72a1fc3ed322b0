#pragma once

#include "driver_list.h"
#include "rom_loader.h"
#include "sound_program.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vornel::m1 {

// What a boot read from a game's ROM set, or why it failed.
struct BootResult {
    std::vector<std::string> errors;             // one line per problem; empty: booted
    std::vector<std::vector<std::uint8_t>> roms; // in the game's ROM order
    std::vector<Sample> samples;
};

// Reads the game's ROM files from the archives and checks what the board
// will play: each sound program with its songs, and the sample ROM.
BootResult BootGame(const GameInfo& game, const BoardInfo& board, const std::vector<ArchiveLocation>& archives);

} // namespace vornel::m1
