#pragma once

#include "display/core/display_layout.h"

#include <QColor>
#include <QtGlobal>

namespace vornel {

// The colours and glyph widths of a theme, with the built-in theme's values.
// Colours are 24-bit values with red in the low byte, as colors.ini writes
// them: 0x0000FF is pure red, 0xFF0000 pure blue.
struct ThemeValues {
    quint32 MW_FRAMECOLOR = 0x111111;
    quint32 TB_DESCCOLOR = 0x003F87;
    quint32 TB_SONGCOLOR = 0x003F87;
    quint32 IB_LABELCOLOR = 0x003F87;
    quint32 IB_DESCCOLOR = 0x003F87;
    quint32 LW_FONTCOLOR = 0xABABAB;
    quint32 LW_BGCOLOR = 0x333333;
    quint32 LW_PLAYINGCOLOR = 0x40CCFF;
    quint32 LW_SELCOLOR = 0x405066;
    int DigitWidth = kDefaultDigitWidth;
    int ColonWidth = kDefaultColonWidth;

    bool operator==(const ThemeValues&) const = default;
};

// The colour of a theme value (red in the low byte).
inline QColor ThemeColor(quint32 value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

} // namespace vornel
