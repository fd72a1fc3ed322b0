#include "display/core/digit_row.h"

#include "display/core/display_layout.h"

namespace vornel {

namespace {

// The pause blink shows the time while the counter is below this.
constexpr int kBlinkVisibleTicks = 62;

void Append(DigitRow& row, int glyph) {
    if (row.count < DigitRow::Capacity)
        row.glyphs[static_cast<std::size_t>(row.count++)] = glyph;
}

// A digit character as its glyph: its hexadecimal value; anything else
// shows as blank.
int CharacterGlyph(QChar character) {
    const char16_t c = character.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return GlyphBlank;
}

void AppendText(DigitRow& row, const QString& text) {
    for (const QChar character : text)
        Append(row, CharacterGlyph(character));
}

// The digits of `number` in `base`, with leading zeros up to `minimum`
// digits; each digit is the glyph of its value.
void AppendNumber(DigitRow& row, int number, int base, int minimum) {
    std::array<int, 32> digits{};
    int count = 0;
    unsigned value = static_cast<unsigned>(number);
    do {
        digits[static_cast<std::size_t>(count++)] = static_cast<int>(value % static_cast<unsigned>(base));
        value /= static_cast<unsigned>(base);
    } while (value != 0);
    while (count < minimum)
        digits[static_cast<std::size_t>(count++)] = 0;
    while (count > 0)
        Append(row, digits[static_cast<std::size_t>(--count)]);
}

} // namespace

DigitRow BuildDigitRow(int curSong, bool hexadecimal, int statusGlyph, const QString& timeMinText,
                       const QString& timeSecText, int pauseBlinkCount) {
    DigitRow row;
    if (curSong < 0) {
        for (int i = 0; i < (hexadecimal ? 4 : 3); ++i)
            Append(row, GlyphDash);
    } else if (hexadecimal) {
        Append(row, 0);
        Append(row, GlyphX);
        AppendNumber(row, curSong, 16, 2);
    } else {
        AppendNumber(row, curSong, 10, 3);
    }
    Append(row, statusGlyph);
    if (pauseBlinkCount < kBlinkVisibleTicks) {
        AppendText(row, timeMinText);
        Append(row, GlyphColon);
        AppendText(row, timeSecText);
    } else {
        for (const int glyph : {GlyphBlank, GlyphBlank, GlyphColon, GlyphBlank, GlyphBlank})
            Append(row, glyph);
    }
    return row;
}

} // namespace vornel
