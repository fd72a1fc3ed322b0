#pragma once

#include "common/rom_record.h"

#include <QList>
#include <QStringList>

namespace vornel {

// The choice lists of the ROM browser's filter boxes. Computed once when the
// browser is created; GUI thread only.

// Company names taken apart from every game's Maker ("[Toaplan] Taito"
// gives "Toaplan" and "Taito"), sorted and without duplicates, letter case
// ignored for both. Without the leading "--".
QStringList BuildMakerList(const RomCatalogue& catalogue);

// Chip names from every game's Hardware (pieces between commas and " or ",
// each up to its first "("), sorted and without duplicates as for the maker
// list. Without the leading "--".
QStringList BuildChipList(const RomCatalogue& catalogue);

// The fixed list of the system box, "--" first.
const QStringList& SystemChoices();

} // namespace vornel
