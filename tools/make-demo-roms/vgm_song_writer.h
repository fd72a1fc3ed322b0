#pragma once

#include "pack_texts.h"
#include "sound_program.h"

#include <cstdint>
#include <vector>

namespace vornel::demo {

// A compiled song as a VGM file for the Mega Drive's two sound chips:
// channels 0-2 play on the YM2612's FM channels 1-3 (the duty picks one of
// four instruments: lead, electric piano, bass, bell), channels 3-5 on the
// SN76489's tone channels (the duty sets how fast a note decays), channel 6
// on its noise channel (the duty picks the noise pitch). A looping song
// loops back to its first note; the GD3 tag holds the pack's texts with
// song `number`'s titles.
std::vector<std::uint8_t> WriteVgmSong(const m1::SongData& song, const PackTexts& texts, int number);

} // namespace vornel::demo
