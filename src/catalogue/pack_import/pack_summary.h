#pragma once

#include "catalogue/pack_import/pack_description.h"
#include "catalogue/pack_import/pack_songs.h"

#include <vector>

namespace vornel::packs {

// Fills a pack's title, Japanese title, year, maker, system and hardware
// from the files its songs use (in song order): each the most common value
// over the files, the first on a tie. The title falls back to the pack's
// name; the maker is the publisher the tags name, else the most common
// author. The hardware is the widest chip set of the VGM files and the
// chips of the other files, each chip once.
void SummarizePack(const std::vector<const PackMusicFile*>& files, PackDescription& description);

} // namespace vornel::packs
