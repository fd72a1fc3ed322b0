#pragma once

#include "large_block_allocator.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vornel::m1 {

// The voice a channel of a sound chip plays.
enum class VoiceKind { Pulse, Triangle, Noise, Sample };

struct ChannelInfo {
    std::string name;
    VoiceKind kind = VoiceKind::Pulse;
    int defaultVolume = 100; // 0..255, 100 = unchanged
    int pan = 0;             // -100 (left) .. 100 (right)
};

struct ChipInfo {
    std::string name;
    std::vector<ChannelInfo> channels;
};

struct BoardInfo {
    std::string system;
    std::string hardware;
    std::vector<ChipInfo> chips;
    int channelTotal() const;
};

// What a ROM file holds for the engine.
enum class RomRole { Program, Samples, Data };

struct RomFileInfo {
    std::string name;
    std::uint32_t size = 0;
    std::uint32_t crc = 0; // 0: found by name only
    RomRole role = RomRole::Data;
};

struct SongInfo {
    int number = 0;
    int rom = -1; // the program ROM that holds it, in the game's ROM files
    std::uint32_t offset = 0;
    bool loops = false;
};

struct GameInfo {
    std::string setName;
    std::string parent;
    std::string title;
    std::string year;
    std::string maker;
    int board = 0;
    int defaultSong = 0;
    int highestSong = 0;
    std::vector<RomFileInfo> roms;
    std::vector<SongInfo> songs; // sorted by number, each naming a listed ROM
    const SongInfo* findSong(int number) const;
};

// One problem found while reading the list; the line is 1-based.
struct DriverListMessage {
    int line = 0;
    std::string text;
};

// The games and boards the engine knows. Games are numbered in file order.
struct DriverList {
    std::map<int, BoardInfo> boards;
    std::vector<GameInfo, LargeBlockAllocator<GameInfo>> games;
    std::vector<DriverListMessage> messages;            // in line order
    std::unordered_map<std::string, int> gameBySetName; // game number of each set name

    const BoardInfo* board(int number) const;
    const GameInfo* game(int number) const;
};

// Parses the text of a driver list and validates it as a whole, so that the
// engine can rely on every reference in it. Each problem gives one message
// with its line: a bad line is skipped; a board without channels is dropped;
// a song line above the game's highest song is skipped; a game is dropped
// when it names a board that is not there, a parent that is not a set name
// of the list, has no ROM files, or lacks a usable song line (one that names
// a program ROM of the game) for one of its songs. The rest stays usable.
// Takes time linear in the size of the list.
DriverList ParseDriverList(std::string_view text);

// Reads and parses a driver list file; a missing file gives an empty list.
DriverList LoadDriverList(const std::string& path);

const char* RomRoleName(RomRole role);

} // namespace vornel::m1
