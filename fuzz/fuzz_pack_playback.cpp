// Plays arbitrary bytes as the only music file of a pack game through the
// pack board, as the engine does after loading the game: the board opens the
// file in the game music library, starts its first track and renders its
// first second, with a voice switched off half-way. Whatever the library
// recognises (VGM, VGZ, NSF, NSFE, ...) is played.
#include "packs/pack_board.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 44100;
constexpr int blockFrames = 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vornel::m1;
    GameInfo game;
    game.setName = "fuzzpack";
    game.board = firstPackBoard;
    game.roms.push_back({"fuzzed", static_cast<std::uint32_t>(size), 0, RomRole::Music});
    game.songs.push_back({0, 0, 0, false});
    std::vector<std::string> errors;
    const auto board = PackBoard::Open(game, {std::vector<std::uint8_t>(data, data + size)}, sampleRate, errors);
    if (!board || !board->start(0, false))
        return 0;
    std::vector<std::int16_t> out(blockFrames * 2);
    for (int frames = 0; frames < sampleRate && !board->songEnded(); frames += blockFrames) {
        if (frames >= sampleRate / 2)
            board->setChannelVolume(0, 0);
        board->render(out.data(), blockFrames);
    }
    return 0;
}
