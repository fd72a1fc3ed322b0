#pragma once

#include "catalogue/pack_import/music_file_facts.h"
#include "catalogue/pack_import/pack_description.h"

#include "packs/m3u_playlist.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace vornel::packs {

// A playable music file of a pack, with what it says about itself.
struct PackMusicFile {
    QString name; // inside the pack, '/' separated
    std::int64_t size = 0;
    std::uint32_t crc32 = 0;
    MusicFileFacts facts;
};

// The songs of a pack. Playlist entries (their files named inside the pack)
// come first, in their order: a single-track file is one song, an entry with
// a track one track of its file, an entry without one every track. Files no
// entry names follow in natural name order, every track of each. Entries
// naming files the pack lacks are passed over; no track is listed twice.
// Headings name each multi-track file when there are several, and each
// subfolder when the pack has any. Pure function, any thread.
std::vector<PackSong> ArrangeSongs(const std::vector<PackMusicFile>& files,
                                   const std::vector<m1::packs::PlaylistEntry>& playlist);

} // namespace vornel::packs
