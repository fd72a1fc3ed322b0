#pragma once

// Writers of small, valid music pack files for tests: plain C++, no Qt, so
// engine, import and end-to-end tests can all use them. Each file plays a
// real tone through the library that plays packs.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vornel::testing {

using Bytes = std::vector<std::uint8_t>;

// The eleven texts of a GD3 tag, in UTF-8 (written as UTF-16LE).
struct VgmTagTexts {
    std::string trackTitle, trackTitleJapanese;
    std::string game, gameJapanese;
    std::string system, systemJapanese;
    std::string author, authorJapanese;
    std::string releaseDate;
    std::string ripper;
    std::string notes;
};

// A tag with English and Japanese texts (the Japanese game title holds a
// character outside the Basic Multilingual Plane).
VgmTagTexts SampleVgmTag();

struct VgmOptions {
    std::uint32_t version = 0x161;
    double seconds = 1.0;   // length of the note
    bool psgTone = true;    // SN76489 channel 0 plays a tone
    bool fmNote = true;     // YM2612 channel 1 keys a note
    bool loop = false;      // loop point at the start of the note
    bool allVoices = false; // all six FM channels and all four PSG voices play
    std::uint32_t sn76489Clock = 3579545;
    std::uint32_t ym2612Clock = 7670453;
    std::uint32_t ym2413Clock = 0;
    std::uint32_t ym2151Clock = 0; // bit 30 set: two chips
    std::uint32_t okim6295Clock = 0;
    // Any other header field: {offset, value}; the header is 0x100 bytes.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> otherHeaderFields;
    std::optional<VgmTagTexts> tag;
};

// Sizes of what MakeVgm writes, for tests that check the header.
constexpr std::uint32_t vgmFixtureDataOffset = 0x100;

// A VGM file: header with the chips' clocks, register writes that start
// the PSG tone and the FM note (or every voice of both chips), waits for the
// note's length, the end command and the optional tag.
Bytes MakeVgm(const VgmOptions& options = {});

struct NsfOptions {
    int songCount = 3;
    int firstSong = 1;
    std::string title = "Fixture Tune";
    std::string artist = "Test Composer";
    std::string copyright = "2024 Vornel";
    bool pal = false;
    std::uint8_t expansionChips = 0;
    std::uint16_t loadAddress = 0x8000;
};

// A minimal NSF: init returns at once; play writes pulse 1's registers
// ($4000-$4003) and enables it ($4015), then returns. Init is at the load
// address, play right after it.
Bytes MakeNsf(const NsfOptions& options = {});

struct NsfeOptions {
    int songCount = 3;
    int firstSong = 1; // from 1; written from 0 as NSFE counts
    std::vector<std::string> trackTitles = {"Opening", "Stage 1", "Ending"};
    std::vector<std::int32_t> trackMilliseconds = {90000, -1, 30500};
    std::vector<std::int32_t> fadeMilliseconds = {8000, 8000, 0};
    std::vector<std::uint8_t> playlist = {2, 0, 1};
    std::string game = "Fixture Game", artist = "Test Composer", copyright = "2024 Vornel", ripper = "Ripper";
    bool endChunk = true; // NEND
};

// The same program as MakeNsf in an NSFE file with INFO, DATA, auth, tlbl,
// time, fade, plst and NEND chunks (empty lists leave their chunk out).
Bytes MakeNsfe(const NsfeOptions& options = {});

// gzip (a .vgz file is a gzipped VGM).
Bytes GzipBytes(const Bytes& bytes);

// UTF-8 text as zero-terminated UTF-16LE, as GD3 tags store it.
Bytes Utf16LittleEndian(const std::string& utf8);

} // namespace vornel::testing
