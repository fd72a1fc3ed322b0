#pragma once

#include <QRect>

namespace vornel {

// The fixed layout of the main display, in display pixels (origin at the top
// left of PaintBox1), and the cell geometry of the theme images it reads.

inline constexpr int kDisplayWidth = 376;
inline constexpr int kDisplayHeight = 159;

inline constexpr QRect RectCounter(QPoint(47, 8), QPoint(279, 29));
inline constexpr QRect RectMeters(QPoint(8, 7), QPoint(29, 144));
inline constexpr QRect RectLine1(QPoint(47, 42), QPoint(364, 57));
inline constexpr QRect RectLine2(QPoint(47, 58), QPoint(364, 73));
inline constexpr QRect RectNormalize(QPoint(290, 5), QPoint(311, 32));
inline constexpr QRect RectListMode(QPoint(317, 5), QPoint(338, 32));
inline constexpr QRect RectAutoMove(QPoint(344, 5), QPoint(365, 32));

// Digit row: glyphs start at (48, 8) and are 22 rows high.
inline constexpr int kDigitRowX = 48;
inline constexpr int kDigitRowY = 8;
inline constexpr int kDigitHeight = 22;
inline constexpr int kDefaultDigitWidth = 16;
inline constexpr int kDefaultColonWidth = 8;
// The longest row the display shows: "0x" and six hexadecimal digits for
// song 9999999, the transport symbol and four time digits, plus the colon.
inline constexpr int kLongestRowDigitCells = 13;

// Digit glyph indexes into the strip.
enum DigitGlyph : int {
    GlyphX = 16,
    GlyphPlay = 17,
    GlyphStop = 18,
    GlyphPause = 19,
    GlyphDash = 20,
    GlyphBlank = 21,
    GlyphColon = 22,
    DigitGlyphCount = 23
};
inline constexpr int kBuiltInDigitStripWidth = 415;

// Indicator cells: 22 x 28 each, on and off per indicator.
inline constexpr int kIconWidth = 22;
inline constexpr int kIconHeight = 28;
inline constexpr int kIconsImageWidth = 6 * kIconWidth;

// VU meters: six 10-pixel columns of 145 rows; 48 steps of 3 rows each.
inline constexpr int kMeterColumnWidth = 10;
inline constexpr int kMeterImageHeight = 145;
inline constexpr int kMeterImageWidth = 6 * kMeterColumnWidth;
inline constexpr int kMeterSteps = 48;
inline constexpr int kMeterStepRows = 3;
inline constexpr int kMeterBottom = 152;
inline constexpr int kMeterTop = kMeterBottom - kMeterImageHeight;
inline constexpr int kLeftMeterX = 8;
inline constexpr int kRightMeterX = 20;

// Width of the text line boxes; a text at least this wide scrolls.
inline constexpr int kLineBoxWidth = 318;

} // namespace vornel
