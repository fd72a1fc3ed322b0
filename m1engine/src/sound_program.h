#pragma once

#include "driver_list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vornel::m1 {

// Formats of the data the engine finds in ROM files.
//
// Sound program ROM ("program" role):
//   0  "KPSG"            magic
//   4  u8 version (1), u8 song count, u16 reserved
//   8  u32 body length   bytes of song data that follow the header
//  12  u32 body CRC32    checksum the engine checks at boot
//  16  song data, then padding up to the ROM size
// A song starts at the offset the driver list gives:
//   u8 channel count, u8 flags (bit 0: loops), u16 tempo (beats per minute),
//   then per channel a u16 offset of its event stream from the song start.
// Event streams (all values little-endian; a tick is a 1/12 beat):
//   0x00..0x7F n, len  note n (MIDI numbering; on a sample channel: sample n)
//   0x80 len           rest
//   0x81 v             volume 0..15
//   0x82 d             duty 0..3 (12.5, 25, 50, 75 %) or noise mode 0..1
//   0xFE               loop: jump back to the stream start (looping songs)
//   0xFF               end of the channel
//
// Sample ROM ("samples" role):
//   0  "KSMP", u8 count, 3 reserved bytes
//   8  per sample: u32 offset, u32 length (bytes of signed 8-bit PCM, 8 kHz)
namespace format {
constexpr std::uint32_t programHeaderSize = 16;
constexpr int ticksPerBeat = 12;
constexpr std::uint8_t rest = 0x80;
constexpr std::uint8_t volume = 0x81;
constexpr std::uint8_t duty = 0x82;
constexpr std::uint8_t loop = 0xFE;
constexpr std::uint8_t end = 0xFF;
constexpr int sampleRate = 8000;
} // namespace format

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);
inline std::uint32_t Crc32(const std::vector<std::uint8_t>& data) {
    return Crc32(data.data(), data.size());
}

struct Sample {
    std::vector<float> pcm; // about -1..1, without DC
};

// A song ready to play: the streams are copied out of the ROM.
struct SongData {
    bool loops = false;
    int tempo = 120;
    std::vector<std::vector<std::uint8_t>> channels;
};

// Checks a sound program ROM, the game's ROM file number romIndex: header,
// checksum, and each song of the game in it (stream syntax, channel count
// within the board, loop flag as listed). Returns an empty text when it is
// sound, else the problem.
std::string CheckProgram(const std::vector<std::uint8_t>& rom, const GameInfo& game, int romIndex, int boardChannels);

// Reads one song from a checked program ROM.
std::optional<SongData> ReadSong(const std::vector<std::uint8_t>& rom, std::uint32_t offset, std::string* problem);

// Reads a sample ROM; an empty text when sound, else the problem.
std::string ReadSamples(const std::vector<std::uint8_t>& rom, std::vector<Sample>& samples);

// Builders, used by the tool that makes the demo ROM sets.
std::vector<std::uint8_t> BuildProgram(const std::vector<std::vector<std::uint8_t>>& songs, std::uint32_t romSize,
                                       std::vector<std::uint32_t>& offsets);
std::vector<std::uint8_t> BuildSong(const SongData& song);
std::vector<std::uint8_t> BuildSamples(const std::vector<std::vector<std::int8_t>>& samples, std::uint32_t romSize);

} // namespace vornel::m1
