#pragma once

#include "catalogue/catalogue.h"

#include <QByteArray>
#include <QString>

namespace vornel {

// romstatus.ini in the program folder: each game's ROM set status and play
// count from one run to the next, one "RomName:=PlayCount*10+Status" line
// per game. GUI thread only.

// Reads programFolder + "romstatus.ini" into the catalogue and refreshes
// every HasList. Returns false, changing nothing, when there is no file
// (the caller then scans for present sets instead).
bool LoadRomStatus(CatalogueState& state, const QString& programFolder);

// Applies the lines of a status file to the catalogue: play count (capped
// at 65535) and status (a last digit above 2 counts as missing). Lines of
// unknown games, without ":=" or without a decimal number are skipped; a
// later line for the same game wins.
void ApplyRomStatusText(const QByteArray& bytes, CatalogueState& state);

// The whole file for the catalogue: header lines, then every game in game
// number order; CR LF line ends.
QByteArray RomStatusText(const CatalogueState& state);

// Replaces programFolder + "romstatus.ini" atomically. False when it could
// not be written (the old file then stays as it was).
bool SaveRomStatus(const CatalogueState& state, const QString& programFolder);

} // namespace vornel
