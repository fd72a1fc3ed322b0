#include "game_boot.h"

namespace vornel::m1 {

BootResult BootGame(const GameInfo& game, const BoardInfo& board, const std::vector<ArchiveLocation>& archives) {
    BootResult result;
    RomLoadResult loaded = LoadRomFiles(game, archives);
    result.errors = std::move(loaded.errors);
    result.roms = std::move(loaded.files);
    for (std::size_t i = 0; result.errors.empty() && i < game.roms.size(); ++i) {
        const RomFileInfo& rom = game.roms[i];
        std::string problem;
        if (rom.role == RomRole::Program)
            problem = CheckProgram(result.roms[i], game, static_cast<int>(i), board.channelTotal());
        else if (rom.role == RomRole::Samples && result.samples.empty())
            problem = ReadSamples(result.roms[i], result.samples);
        if (!problem.empty())
            result.errors.push_back(rom.name + ": " + problem);
    }
    if (!result.errors.empty()) {
        result.roms.clear();
        result.samples.clear();
    }
    return result;
}

} // namespace vornel::m1
