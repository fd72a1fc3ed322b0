#pragma once

#include "board.h"
#include "driver_list.h"
#include "rom_loader.h"

#include <memory>
#include <string>
#include <vector>

namespace vornel::m1 {

// What a boot made of a game's ROM set, or why it failed.
struct BootResult {
    std::vector<std::string> errors; // one line per problem; empty: booted
    std::unique_ptr<Board> board;    // set when booted
};

// Reads the game's ROM files from the archives, checks what the board will
// play (each sound program with its songs and the sample ROM, or each music
// file of a pack) and makes the board for that sample rate.
BootResult BootGame(const GameInfo& game, const BoardInfo& board, const std::vector<ArchiveLocation>& archives,
                    int sampleRate);

} // namespace vornel::m1
