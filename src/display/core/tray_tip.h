#pragma once

#include <QString>

namespace vornel {

// The tray tip shown for a tip text: the text, or its first 60 characters
// and "..." when it is longer than 64 characters.
QString ShownTrayTip(const QString& text);

// The tip a new tray icon starts with: the song text of no game (": #-1")
// reads "Game is not loaded"; a long text is cut as above.
QString TrayTipForNewIcon(const QString& text);

} // namespace vornel
