/*
 * Turns a game's ROM files into a playable board in three stages: load, check, build. Problems
 * gather in the result's errors, and each later stage runs only while there are none.
 */
#include "game_boot.h"

#include "demo_board.h"
#include "packs/pack_board.h"
#include "sound_program.h"

namespace vornel::m1 {

BootResult BootGame(const GameInfo& game, const BoardInfo& board, const std::vector<ArchiveLocation>& archives,
                    int sampleRate) {
    BootResult result;
    RomLoadResult loaded = LoadRomFiles(game, archives);
    result.errors = std::move(loaded.errors);
    std::vector<Sample> samples;
    // Stops at the first file with a problem. loaded.files is indexed like game.roms.
    for (std::size_t i = 0; result.errors.empty() && i < game.roms.size(); ++i) {
        const RomFileInfo& rom = game.roms[i];
        std::string problem;
        if (rom.role == RomRole::Program)
            problem = CheckProgram(loaded.files[i], game, static_cast<int>(i), board.channelTotal());
        else if (rom.role == RomRole::Samples && samples.empty())
            problem = ReadSamples(loaded.files[i], samples);
        if (!problem.empty())
            result.errors.push_back(rom.name + ": " + problem);
    }
    if (!result.errors.empty())
        return result;
    // Opening a pack can add errors of its own, so callers must look at them before using the
    // board.
    if (board.pack)
        result.board = PackBoard::Open(game, std::move(loaded.files), sampleRate, result.errors);
    else
        result.board =
            std::make_unique<DemoBoard>(game, board, std::move(loaded.files), std::move(samples), sampleRate);
    return result;
}

} // namespace vornel::m1
