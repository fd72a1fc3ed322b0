#pragma once

#include <QString>

#include <array>

namespace vornel {

// The glyphs of the display's digit row, left to right.
struct DigitRow {
    static constexpr int Capacity = 15;
    std::array<int, Capacity> glyphs{};
    int count = 0;

    bool operator==(const DigitRow&) const = default;
};

// What the digit row shows: the song number ("---" without a song, "----"
// in hexadecimal mode; at least three decimal digits, or "0x" and at least
// two hexadecimal digits), the transport symbol `statusGlyph`, then the time
// "mm:ss", whose digits are blank from the 62nd tick of each pause blink
// cycle on. Pure function.
DigitRow BuildDigitRow(int curSong, bool hexadecimal, int statusGlyph, const QString& timeMinText,
                       const QString& timeSecText, int pauseBlinkCount);

} // namespace vornel
