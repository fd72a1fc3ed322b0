#pragma once

#include "common/track_entry.h"

#include <QString>

namespace vornel {

// Error texts of a version-2 option block.
inline constexpr char InvalidTimeSetting[] = "Invalid time setting.";
inline constexpr char FadeLengthOutOfRange[] = "Fadeout length must be between 2 and 60 seconds.";
inline constexpr char InvalidFadeLength[] = "Invalid fadeout length.";

// Applies a version-2 option block (the angle-bracket text of a song line,
// with the attributes time, fadeout and fadeoutlength) to `entry`. Returns
// the first error text, or empty text when all is well; attributes read
// before an error have already been applied. Pure function, any thread.
QString ParseSongOptions(const QString& block, TTrackList& entry);

} // namespace vornel
