#pragma once

#include <QColor>
#include <QImage>

namespace vornel::art {

// The colours of one theme's pixel art.
struct ThemePalette {
    QColor backTop, backBottom;                   // display background, top to bottom
    QColor boxFill, boxShadow, boxHighlight;      // the title and information boxes
    QColor well, wellShadow, wellHighlight;       // the meter housing
    QColor scale;                                 // meter scale ticks and the L/R letters
    QColor meterUnlit, meterLow, meterHigh, peak; // meter steps
    QColor digitTop, digitBottom;                 // digit colour, top to bottom
    QColor ghostMask;                             // mask of the unlit LCD segments (a tint shows per channel)
    QColor iconOn;                                // indicator pictures when on; off is a faded form
    bool mask = true;                             // false: digits are drawn onto the background, no mask image
};

// The five images of a theme, in the cell layout the display reads.
struct ThemeArt {
    QImage back, digits, alpha, icons, level; // alpha is null without a mask
};

ThemeArt PaintTheme(const ThemePalette& palette);

// The built-in theme and the two demo themes.
ThemePalette BuiltInPalette();
ThemePalette MidnightPalette(); // with a tinted digit mask
ThemePalette MeadowPalette();   // without a mask

} // namespace vornel::art
