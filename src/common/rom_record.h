#pragma once

#include <large_block_allocator.h>

#include <QString>

#include <vector>

namespace vornel {

// ROM set state of a game, as remembered in the status file.
enum RomSetStatus : int { Missing = 0, Ok = 1, Problem = 2 };

// One game of the catalogue. The catalogue owns the records; the record at
// position i always has GameNo i.
struct TROMList {
    QString RomName;    // ROM set name (ZIP name without extension)
    QString ParentName; // parent set name; meaningful only when the engine reports a parent
    QString Year;
    QString GameTitle;  // shown everywhere; localized when a title file is loaded
    QString Maker;      // after NormalizeMaker
    QString SystemName; // sound system (board) name
    QString Hardware;   // sound hardware description
    QString HasList;    // "Yes" when the game's track list exists
    int Status = Missing;
    QString SortTitle;
    int GameNo = 0;
    int PlayCount = 0;
};

// The catalogue's records, by game number. A long driver list makes this
// the player's largest block, so it is kept in large pages.
using RomCatalogue = std::vector<TROMList, LargeBlockAllocator<TROMList>>;

} // namespace vornel
