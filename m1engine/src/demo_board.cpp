/*
 * Finds a song by its number in the game's list, reads its data from the ROM the entry names and
 * hands it to the synthesiser.
 */
#include "demo_board.h"

#include <algorithm>

namespace vornel::m1 {

DemoBoard::DemoBoard(const GameInfo& game, const BoardInfo& board, std::vector<std::vector<std::uint8_t>> roms,
                     std::vector<Sample> samples, int sampleRate)
    : songs_(game.songs), chips_(board.chips), roms_(std::move(roms)) {
    synth_.setSampleRate(sampleRate);
    synth_.setBoard(board, std::move(samples));
}

bool DemoBoard::start(int song, bool keepGain) {
    const auto info = std::find_if(songs_.begin(), songs_.end(), [&](const SongInfo& s) { return s.number == song; });
    // Both failures return before the synthesiser is touched, so it goes on as it was.
    if (info == songs_.end())
        return false;
    const auto data = ReadSong(roms_[static_cast<std::size_t>(info->rom)], info->offset, nullptr);
    if (!data)
        return false; // checked at boot, so only a changed list could get here
    synth_.start(*data, keepGain);
    return true;
}

} // namespace vornel::m1
