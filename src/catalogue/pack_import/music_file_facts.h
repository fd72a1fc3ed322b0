#pragma once

#include "catalogue/pack_import/music_formats.h"

#include "packs/vgm_header.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

namespace vornel::packs {

// One track of a music file as the game music library numbers it.
struct TrackFacts {
    QString title; // from the file's tags; may be empty
    QString titleJapanese;
    int playMilliseconds = -1; // the length, else intro plus two loops, else -1
    int fadeMilliseconds = -1; // a fade the file gives, else -1
    bool loops = true;         // false only for a song that ends by itself
};

// What one music file says about itself.
struct MusicFileFacts {
    MusicFormat format = MusicFormat::None;
    QString error;                                    // why the file cannot be played, or empty
    std::vector<m1::packs::VgmChip> unsupportedChips; // chips the library does not play
    std::vector<TrackFacts> tracks;
    int firstTrack = 0; // the track the file starts with
    QString game, gameJapanese, system, author, year, publisher;
    QString hardware;  // "YM2612 @ 7.67 MHz, SN76489 @ 3.58 MHz", "2A03 @ 1.79 MHz, VRC6", ...
    int chipCount = 0; // how many chips the hardware text names, to pick the widest
};

// Reads a music file's header and tags with the pack readers and opens it
// in the game music library (information only, nothing is played). Bad
// bytes give an error, never a crash. Any thread.
MusicFileFacts ReadMusicFileFacts(MusicFormat format, std::span<const std::uint8_t> bytes);

// The publisher in a copyright text: "1989 Sunsoft" and "(C) 1989, Sunsoft"
// give "Sunsoft". Empty when only a year is there.
QString PublisherFromCopyright(const QString& copyright);

} // namespace vornel::packs
