/*
 * Paints the images of one display theme, pixel by pixel, from a palette of colours. The meter
 * strips are painted first, the background copies its unlit strips from them, and the finished
 * background is then sampled for the icons and, in a palette without a mask, for the digits.
 * Glyphs are built as shapes in two coverage masks, one for what is lit and one for the faint
 * unlit segments, before any colour is applied. The palette functions supply only colours and the
 * choice of mask, and no state is kept between calls.
 */
#include "theme_art.h"

#include "display/core/display_layout.h"
#include "pixel_canvas.h"

#include <algorithm>
#include <array>

namespace vornel::art {

namespace {

// ---- digit glyphs ----------------------------------------------------------

// LCD segments a (top), b, c (right), d (bottom), e, f (left), g (middle).
enum Segment : int { SegA = 1, SegB = 2, SegC = 4, SegD = 8, SegE = 16, SegF = 32, SegG = 64, SegAll = 127 };

// Segment sets of the hexadecimal digits 0-9, A, b, C, d, E, F.
constexpr std::array<int, 16> kHexSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07,
                                              0x7F, 0x6F, 0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71};

constexpr double kSlant = 0.09;      // italic lean, pixels per row
constexpr double kHalfStroke = 1.25; // half the segment thickness
// Taken off both the horizontal and the vertical segment ends. At a corner the two slanted ends
// are thus 0.9 apart along an axis, about 0.64 pixels measured straight across before the lean.
constexpr double kSegmentGap = 0.45; // gap between neighbouring segments
constexpr double kMiddleRow = 11.0;

QPointF Lean(double x, double y) {
    return QPointF(x + (kMiddleRow - y) * kSlant, y);
}

// A hexagon with its pointed ends at x0 and x1 on the centre line y, reaching kHalfStroke above
// and below it. Each corner is leaned on its own, so the points keep facing those of the
// neighbouring segments. The shape must stay convex for CoverageMask, so x1 - x0 has to be larger
// than twice kHalfStroke.
void AddHorizontalSegment(CoverageMask& mask, double x0, double x1, double y) {
    const double h = kHalfStroke;
    mask.AddPolygon(
        {Lean(x0, y), Lean(x0 + h, y - h), Lean(x1 - h, y - h), Lean(x1, y), Lean(x1 - h, y + h), Lean(x0 + h, y + h)});
}

// The upright counterpart, with its points at y0 and y1. Its 45 degree ends run parallel to those
// of the horizontal segments, which keeps the gap even along the whole joint.
void AddVerticalSegment(CoverageMask& mask, double x, double y0, double y1) {
    const double h = kHalfStroke;
    mask.AddPolygon(
        {Lean(x, y0), Lean(x + h, y0 + h), Lean(x + h, y1 - h), Lean(x, y1), Lean(x - h, y1 - h), Lean(x - h, y0 + h)});
}

void AddSegments(CoverageMask& mask, int segments) {
    const double left = 3.9, right = 12.0, top = 2.3, bottom = 19.7, middle = kMiddleRow, gap = kSegmentGap;
    if (segments & SegA)
        AddHorizontalSegment(mask, left + gap, right - gap, top);
    if (segments & SegG)
        AddHorizontalSegment(mask, left + gap, right - gap, middle);
    if (segments & SegD)
        AddHorizontalSegment(mask, left + gap, right - gap, bottom);
    if (segments & SegF)
        AddVerticalSegment(mask, left, top + gap, middle - gap);
    if (segments & SegB)
        AddVerticalSegment(mask, right, top + gap, middle - gap);
    if (segments & SegE)
        AddVerticalSegment(mask, left, middle + gap, bottom - gap);
    if (segments & SegC)
        AddVerticalSegment(mask, right, middle + gap, bottom - gap);
}

// The solid shape of glyph `glyph` in its cell, and the unlit LCD segments
// that shine through faintly behind the segment glyphs.
void AddGlyph(int glyph, CoverageMask& solid, CoverageMask& ghost) {
    // The hexadecimal digits must be the glyph values 0 to 15, below GlyphX, because the value
    // itself indexes kHexSegments; at() throws for a larger one.
    const bool segmentGlyph = glyph < GlyphX || glyph == GlyphDash || glyph == GlyphBlank;
    int lit = 0;
    if (glyph < GlyphX)
        lit = kHexSegments.at(static_cast<std::size_t>(glyph));
    else if (glyph == GlyphDash)
        lit = SegG;
    if (segmentGlyph) {
        AddSegments(solid, lit);
        // The ghost is the exact complement of the lit set. Digit 1 lights 0x06 (b and c) and
        // leaves 0x79 for the ghost; 8 leaves no ghost, and a blank, with nothing lit, shows all
        // seven segments faintly.
        AddSegments(ghost, SegAll & ~lit);
        return;
    }
    // The symbols below fill only the solid mask, so no unlit segments show behind them. Apart
    // from the X, they are upright and centred on row 11, like the middle segment.
    switch (glyph) {
    case GlyphX:
        // The X sits in the lower part of the cell and leans like the digits. Its two bars overlap
        // in the middle.
        solid.AddBar(Lean(5.0, 12.0), Lean(11.0, 19.8), 2.3);
        solid.AddBar(Lean(11.0, 12.0), Lean(5.0, 19.8), 2.3);
        break;
    case GlyphPlay:
        solid.AddPolygon({QPointF(4.5, 4.0), QPointF(12.8, 11.0), QPointF(4.5, 18.0)});
        break;
    case GlyphStop:
        solid.AddRect(4.2, 6.8, 12.2, 15.2);
        break;
    case GlyphPause:
        solid.AddRect(4.2, 5.0, 7.2, 17.0);
        solid.AddRect(9.2, 5.0, 12.2, 17.0);
        break;
    case GlyphColon:
        solid.AddRect(2.8, 5.8, 5.2, 8.2);
        solid.AddRect(2.8, 13.8, 5.2, 16.2);
        break;
    default:
        break;
    }
}

// Mask value of one channel: solid cover, or the ghost tint where the glyph
// is not solid.
int MaskChannel(int solid, int ghost, int tint) {
    // Taking the larger value instead of the sum keeps the result within 0..255 and avoids a
    // bright seam where soft edges of solid and ghost share a pixel. A fully covered ghost pixel
    // with tint 0x16 gives 255 * 22 / 255 = 22.
    return std::max(solid, ghost * tint / 255);
}

// Builds a grey or tinted mask of all glyphs and a gradient of the same size. These become two
// separate images, or one image with the gradient already mixed in through the mask. `back` is
// read only in the second case, and art.alpha then stays null.
void PaintDigitStrips(const ThemePalette& palette, const QImage& back, ThemeArt& art) {
    const int width = kBuiltInDigitStripWidth;
    QImage mask(width, kDigitHeight, QImage::Format_RGB32);
    // Black means no digit colour. It also covers any part of the strip that no glyph cell writes,
    // as a new QImage has undefined pixels.
    mask.fill(Qt::black);
    for (int glyph = 0; glyph < DigitGlyphCount; ++glyph) {
        const int cellWidth = glyph == GlyphColon ? kDefaultColonWidth : kDefaultDigitWidth;
        CoverageMask solid(cellWidth, kDigitHeight);
        CoverageMask ghost(cellWidth, kDigitHeight);
        AddGlyph(glyph, solid, ghost);
        for (int y = 0; y < kDigitHeight; ++y) {
            for (int x = 0; x < cellWidth; ++x) {
                const int s = solid.At(x, y);
                const int g = ghost.At(x, y);
                const QColor tint = palette.ghostMask;
                // Cells start at multiples of kDefaultDigitWidth whatever their own width, so the
                // colon's width does not shift the position of another glyph.
                mask.setPixelColor(glyph * kDefaultDigitWidth + x, y,
                                   QColor(MaskChannel(s, g, tint.red()), MaskChannel(s, g, tint.green()),
                                          MaskChannel(s, g, tint.blue())));
            }
        }
    }

    QImage colour(width, kDigitHeight, QImage::Format_RGB32);
    // Stops are inclusive, so the last one is at kDigitHeight - 1 for the bottom row to reach
    // digitBottom exactly.
    FillVertical(colour, colour.rect(), {{0, palette.digitTop}, {kDigitHeight - 1, palette.digitBottom}});
    if (palette.mask) {
        art.digits = colour;
        art.alpha = mask;
        return;
    }
    // Without a mask the display copies the cells as they are, so they carry
    // the background of the digit row.
    QImage plain(width, kDigitHeight, QImage::Format_RGB32);
    for (int y = 0; y < kDigitHeight; ++y) {
        // One sample stands for the whole row. This relies on the background being a plain
        // vertical gradient along the digit row; detail that varies from left to right would not
        // appear in the cells.
        const QColor under = back.pixelColor(kDigitRowX, kDigitRowY + y);
        for (int x = 0; x < width; ++x) {
            const QColor m = mask.pixelColor(x, y);
            const QColor c = colour.pixelColor(x, y);
            // Each channel is mixed by its own mask channel, so a tinted ghost mask works here
            // too. A mask value of 0 keeps the background, 255 gives the digit colour, and 24 adds
            // about 9 percent of it.
            plain.setPixelColor(
                x, y,
                QColor(Mix(under, c, m.red()).red(), Mix(under, c, m.green()).green(), Mix(under, c, m.blue()).blue()));
        }
    }
    art.digits = plain;
}

// ---- meters ------------------------------------------------------------------

enum class MeterColumn { Unlit, Lit, Peak };

// Only the Lit column depends on the step; the unlit and peak columns have one colour over the
// whole scale.
QColor StepColour(const ThemePalette& palette, MeterColumn column, int step) {
    switch (column) {
    case MeterColumn::Unlit:
        return palette.meterUnlit;
    case MeterColumn::Peak:
        return palette.peak;
    case MeterColumn::Lit:
        break;
    }
    // The top third of the scale warms up towards the high colour.
    constexpr int hotFrom = 32;
    if (step <= hotFrom)
        return palette.meterLow;
    // The mix starts just above hotFrom and reaches exactly 255, pure meterHigh, at the top step.
    // With 48 steps, step 40 gives 8 * 255 / 16 = 127, about half way.
    return Mix(palette.meterLow, palette.meterHigh, (step - hotFrom) * 255 / (kMeterSteps - hotFrom));
}

// One 10 x 145 meter column: each step is two coloured rows over one gap
// row, the edge columns softened.
void PaintMeterColumn(QImage& level, int left, const ThemePalette& palette, MeterColumn column) {
    // The well colour has to be laid down first: it remains visible in the gap rows, and the soft
    // edge pixels are blended over it.
    FillRect(level, QRect(left, 0, kMeterColumnWidth, kMeterImageHeight), palette.well);
    for (int step = 1; step <= kMeterSteps; ++step) {
        // Steps count upwards from the bottom edge, and the gap is the top row of each step. With
        // 145 rows and 3 rows per step, step 1 has its gap at row 142 and its colour in rows 143
        // and 144.
        const int gapRow = kMeterImageHeight - kMeterStepRows * step;
        const QColor colour = StepColour(palette, column, step);
        for (int row = gapRow + 1; row < gapRow + kMeterStepRows; ++row) {
            FillRect(level, QRect(left + 1, row, kMeterColumnWidth - 2, 1), colour);
            // The outermost pixels get 150 of 255 coverage, about 59 percent step colour over the
            // well, which rounds off the ends of each bar.
            BlendPixel(level, left, row, colour, 150);
            BlendPixel(level, left + kMeterColumnWidth - 1, row, colour, 150);
        }
    }
}

// Lays out unlit, lit and peak columns for the left meter, then the same three for the right.
// PaintBack depends on this order when it picks the unlit ones. The six columns have to cover the
// full image width, as the new image is not cleared.
QImage PaintLevel(const ThemePalette& palette) {
    QImage level(kMeterImageWidth, kMeterImageHeight, QImage::Format_RGB32);
    const MeterColumn columns[] = {MeterColumn::Unlit, MeterColumn::Lit, MeterColumn::Peak};
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 3; ++i)
            PaintMeterColumn(level, (side * 3 + i) * kMeterColumnWidth, palette, columns[i]);
    }
    return level;
}

// ---- background ----------------------------------------------------------------

QImage PaintBack(const ThemePalette& palette, const QImage& level) {
    QImage back(kDisplayWidth, kDisplayHeight, QImage::Format_RGB32);
    // The gradient covers every pixel of the new image, so it must come before the boxes, strips
    // and ticks drawn on top.
    FillVertical(back, back.rect(), {{0, palette.backTop}, {kDisplayHeight - 1, palette.backBottom}});

    // Meter housing with the unlit strips, and the scale beside it.
    InsetBox(back, QRect(6, 5, 26, 150), palette.well, palette.wellShadow, palette.wellHighlight);
    for (int side = 0; side < 2; ++side) {
        const int meterX = side == 0 ? kLeftMeterX : kRightMeterX;
        // Column 0 or 3 of the level image, the unlit strip of that side. Copying it instead of
        // painting it again keeps the background identical to the strip the meter image holds.
        const QImage unlit = level.copy(side * 3 * kMeterColumnWidth, 0, kMeterColumnWidth, kMeterImageHeight);
        for (int y = 0; y < kMeterImageHeight; ++y) {
            for (int x = 0; x < kMeterColumnWidth; ++x)
                back.setPixelColor(meterX + x, kMeterTop + y, unlit.pixelColor(x, y));
        }
    }
    // A tick every 6 steps, with a longer one every 12: steps 0, 12 and 24 get 5 pixels, 6 and 18
    // get 3. Ticks start at x 34, just right of the housing, whose last column is 31.
    for (int step = 0; step <= kMeterSteps; step += 6) {
        const int length = step % 12 == 0 ? 5 : 3;
        FillRect(back, QRect(34, kMeterBottom - kMeterStepRows * step, length, 1), palette.scale);
    }

    // The title box and the information box.
    InsetBox(back, QRect(44, 38, 325, 40), palette.boxFill, palette.boxShadow, palette.boxHighlight);
    InsetBox(back, QRect(44, 82, 325, 72), palette.boxFill, palette.boxShadow, palette.boxHighlight);
    return back;
}

// ---- indicators ----------------------------------------------------------------

void DrawIndicatorPicture(QImage& icons, int indicator, int x, int y, const QColor& colour, int coverage) {
    // The cases follow the order of `places` and `labels` in PaintIcons, so the three have to be
    // changed together. Each picture is 14 x 9 pixels.
    switch (indicator) {
    case 0: // normalisation: a wave held between two limits
        DrawPattern(icons, x, y,
                    {"##############", "..............", "..#.......#...", ".#.#.....#.#..", "#...#...#...#.",
                     ".....#.#.....#", "......#.......", "..............", "##############"},
                    colour, coverage);
        break;
    case 1: // list mode: lines of a list
        DrawPattern(icons, x, y,
                    {"..............", "##.###########", "..............", "##.#########..", "..............",
                     "##.##########.", "..............", "##.########...", ".............."},
                    colour, coverage);
        break;
    default: // auto move: on to the next song
        DrawPattern(icons, x, y,
                    {"#.....#.....##", "##....##....##", "###...###...##", "####..####..##", "#####.#####.##",
                     "####..####..##", "###...###...##", "##....##....##", "#.....#.....##"},
                    colour, coverage);
        break;
    }
}

// Paints an on cell followed by an off cell for each indicator. Every cell starts as a copy of the
// background at the indicator's own place, since the gradient differs from row to row.
QImage PaintIcons(const ThemePalette& palette, const QImage& back) {
    QImage icons(kIconsImageWidth, kIconHeight, QImage::Format_RGB32);
    const QRect places[] = {RectNormalize, RectListMode, RectAutoMove};
    const char* labels[] = {"NORM", "LIST", "NEXT"};
    for (int indicator = 0; indicator < 3; ++indicator) {
        for (int off = 0; off < 2; ++off) {
            // The off state is the odd cell: indicator 1 has its on picture in cell 2 and its off
            // picture in cell 3.
            const int cellX = (indicator * 2 + off) * kIconWidth;
            // The rectangles must be at least kIconWidth x kIconHeight, because the loops below
            // read that many pixels from the copy.
            const QImage under = back.copy(places[indicator]);
            for (int y = 0; y < kIconHeight; ++y) {
                for (int x = 0; x < kIconWidth; ++x)
                    icons.setPixelColor(cellX + x, y, under.pixelColor(x, y));
            }
            // The off state uses the same colour at 60 of 255, about 24 percent, so the background
            // shows through.
            const int coverage = off ? 60 : 255;
            // A faint frame marks the indicator's place in both states.
            const QRect frame(cellX, 0, kIconWidth, kIconHeight);
            // QRect's right() and bottom() are the last pixels inside the rectangle. Both loops
            // skip the corners, which leaves them open and blends no frame pixel twice. The frame
            // has coverage 85 when on and 20 when off.
            for (int x = frame.left() + 1; x < frame.right(); ++x) {
                BlendPixel(icons, x, frame.top(), palette.iconOn, coverage / 3);
                BlendPixel(icons, x, frame.bottom(), palette.iconOn, coverage / 3);
            }
            for (int y = frame.top() + 1; y < frame.bottom(); ++y) {
                BlendPixel(icons, frame.left(), y, palette.iconOn, coverage / 3);
                BlendPixel(icons, frame.right(), y, palette.iconOn, coverage / 3);
            }
            DrawIndicatorPicture(icons, indicator, cellX + 4, 5, palette.iconOn, coverage);
            // Centres the label below the picture. Four letters of 4 pixels with three gaps are 19
            // pixels wide; an odd remainder leaves the extra pixel on the right.
            DrawSmallText(icons, cellX + (kIconWidth - SmallTextWidth(labels[indicator])) / 2, 19, labels[indicator],
                          palette.iconOn, coverage);
        }
    }
    return icons;
}

} // namespace

// The order of the calls matters: each painter reads images finished before it, and an image not
// yet painted would be null.
ThemeArt PaintTheme(const ThemePalette& palette) {
    ThemeArt art;
    art.level = PaintLevel(palette);
    art.back = PaintBack(palette, art.level);
    // Sets art.digits, and art.alpha as well when the palette uses a mask.
    PaintDigitStrips(palette, art.back, art);
    art.icons = PaintIcons(palette, art.back);
    return art;
}

// Dark digits on a light ground. ThemePalette has a default only for `mask`, which stays true
// here, so a palette function must set every colour; a QColor left out would be invalid.
ThemePalette BuiltInPalette() {
    ThemePalette p;
    p.backTop = QColor(0xF7, 0xA8, 0x48);
    p.backBottom = QColor(0xE9, 0x8C, 0x2A);
    p.boxFill = QColor(0xE6, 0x8E, 0x30);
    p.boxShadow = QColor(0xB8, 0x62, 0x12);
    p.boxHighlight = QColor(0xFF, 0xC8, 0x7A);
    p.well = QColor(0xDA, 0x80, 0x26);
    p.wellShadow = QColor(0xA8, 0x58, 0x0E);
    p.wellHighlight = QColor(0xFF, 0xC0, 0x70);
    p.scale = QColor(0x9A, 0x50, 0x10);
    p.meterUnlit = QColor(0xCC, 0x74, 0x20);
    p.meterLow = QColor(0x4A, 0x20, 0x02);
    p.meterHigh = QColor(0x96, 0x14, 0x04);
    p.peak = QColor(0xB0, 0x16, 0x04);
    p.digitTop = QColor(0x5C, 0x2A, 0x04);
    p.digitBottom = QColor(0x3A, 0x18, 0x00);
    // Equal channels make the unlit segments a neutral, weak form of the digit colour, at 22 of
    // 255 or about 9 percent.
    p.ghostMask = QColor(0x16, 0x16, 0x16);
    p.iconOn = QColor(0x4A, 0x20, 0x02);
    return p;
}

// Light digits on a dark ground, the reverse of the other two palettes.
ThemePalette MidnightPalette() {
    ThemePalette p;
    p.backTop = QColor(0x14, 0x22, 0x3C);
    p.backBottom = QColor(0x0A, 0x12, 0x24);
    p.boxFill = QColor(0x0C, 0x18, 0x2E);
    p.boxShadow = QColor(0x04, 0x08, 0x12);
    p.boxHighlight = QColor(0x2C, 0x44, 0x6C);
    p.well = QColor(0x08, 0x10, 0x20);
    p.wellShadow = QColor(0x02, 0x04, 0x0A);
    p.wellHighlight = QColor(0x2C, 0x44, 0x6C);
    p.scale = QColor(0x4C, 0x78, 0xA8);
    p.meterUnlit = QColor(0x16, 0x28, 0x44);
    p.meterLow = QColor(0x40, 0xD8, 0xF0);
    p.meterHigh = QColor(0xF0, 0x50, 0xC8);
    p.peak = QColor(0xFF, 0xE0, 0xFF);
    p.digitTop = QColor(0x9C, 0xF4, 0xFF);
    p.digitBottom = QColor(0x38, 0xB8, 0xE8);
    // As mask strengths these are about 6, 13 and 22 percent for red, green and blue.
    p.ghostMask = QColor(0x10, 0x20, 0x38); // bluish unlit segments
    p.iconOn = QColor(0x70, 0xE4, 0xFF);
    return p;
}

ThemePalette MeadowPalette() {
    ThemePalette p;
    p.backTop = QColor(0xC8, 0xDC, 0x9C);
    p.backBottom = QColor(0xA8, 0xC4, 0x80);
    p.boxFill = QColor(0xB4, 0xCC, 0x8A);
    p.boxShadow = QColor(0x78, 0x94, 0x50);
    p.boxHighlight = QColor(0xE4, 0xF0, 0xC0);
    p.well = QColor(0xAC, 0xC4, 0x84);
    p.wellShadow = QColor(0x70, 0x8C, 0x4C);
    p.wellHighlight = QColor(0xE0, 0xEE, 0xBC);
    p.scale = QColor(0x50, 0x6C, 0x34);
    p.meterUnlit = QColor(0x9C, 0xB4, 0x74);
    p.meterLow = QColor(0x20, 0x38, 0x18);
    p.meterHigh = QColor(0x60, 0x30, 0x10);
    p.peak = QColor(0x80, 0x20, 0x10);
    p.digitTop = QColor(0x28, 0x44, 0x1C);
    p.digitBottom = QColor(0x14, 0x2C, 0x10);
    // Used even without a mask image, as the mixing strength of the unlit segments when the digits
    // are painted onto the background.
    p.ghostMask = QColor(0x18, 0x18, 0x18);
    p.iconOn = QColor(0x20, 0x38, 0x18);
    // Makes PaintDigitStrips bake the background into the digit cells, so a change to the
    // background gradient also changes the digit image.
    p.mask = false;
    return p;
}

} // namespace vornel::art
