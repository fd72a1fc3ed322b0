#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/rom_audit.h"

#include <QLocale>
#include <QString>

#include <functional>

namespace vornel {

// What the browser does around each game of a rescan. GUI thread only.
struct RescanHooks {
    std::function<bool()> cancelled;          // checked before each game
    std::function<bool(int game)> beforeGame; // progress, pending input; false stops before the game
    std::function<void(int game)> afterGame;  // repaint, progress bar
};

// Quick-audits every game in catalogue order and stores each status, until
// `cancelled` says so; HasList of every game is refreshed first. Returns
// the number of games audited.
int RescanAll(const EngineApi& engine, const RomFolders& folders, CatalogueState& state, const RescanHooks& hooks);

// "Auditing : 12.5 %" for game `index` of `gameCount`, with the locale's
// decimal separator. A catalogue of one game shows 100 %.
QString RescanProgressText(int index, int gameCount, const QLocale& locale = QLocale());

} // namespace vornel
