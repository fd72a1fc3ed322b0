#pragma once

#include "display/core/theme_values.h"

#include <QByteArray>

namespace vornel {

// What reading a theme's colors.ini gave: the values (the defaults where the
// file sets nothing), or the number of the first line whose value could not
// be read (counted from 1; 0 when every line was good).
struct ColorsIniResult {
    ThemeValues values;
    int invalidLine = 0;
};

// Reads the text of colors.ini. A line starting with "//" is a comment; any
// other line is tested for the keys in their fixed order, the first key that
// occurs anywhere in the line wins, and its value is the text after the first
// ":=", trimmed of spaces and control characters. Colours are hexadecimal
// without a prefix (at most 0xFFFFFF), the widths decimal; a later line for a
// key overrides an earlier one. A width below 1 is invalid at its line;
// widths that make the longest digit row end beyond the display are invalid
// at the line of the width at fault: of the two width lines, in reading
// order, the one after which the row no longer fits. Pure function; any
// thread.
ColorsIniResult ReadColorsIni(const QByteArray& content);

} // namespace vornel
