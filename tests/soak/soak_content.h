#pragma once

#include <QString>

#include <vector>

namespace vornel::soak {

// A game of a generated driver list. Its songs are short (a few hundredths
// of a second of sound each), so that automatic advance runs through
// thousands of them in a minute.
struct SoakGame {
    QString set;
    QString parent; // empty: none
    int songCount = 1;
};

// Writes <folder>/m1drivers.ini listing `games` on one four-channel board,
// and <folder>/roms/<set>.zip for each: its sound program and a data ROM.
// A clone's archive holds only its own program; its data ROM is the
// parent's. False when a file could not be written.
bool WriteSoakContent(const QString& folder, const std::vector<SoakGame>& games);

} // namespace vornel::soak
