#pragma once

#include "pack_texts.h"
#include "sound_program.h"

#include <cstdint>
#include <vector>

namespace vornel::demo {

// Compiled songs as one NSF file for the NES's own sound chip: channels 0
// and 1 play on the two pulse channels (the duty is the pulse width),
// channel 2 on the triangle. A small 6502 player reads a table of frame
// records per channel; a looping song jumps back to its start, one that
// ends falls silent. Title, artist and copyright come from the texts' game,
// author and date/ripper tags.
std::vector<std::uint8_t> WriteNsf(const std::vector<m1::SongData>& songs, const PackTexts& texts);

} // namespace vornel::demo
