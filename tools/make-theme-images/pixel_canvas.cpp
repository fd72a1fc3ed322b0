/*
 * Small drawing tools for painting pixel art straight into a QImage. FillRect sets pixels
 * outright, while patterns and text go through BlendPixel, which mixes by a coverage from 0 to
 * 255. CoverageMask supplies such coverages for smooth shapes: polygons mark samples finer than a
 * pixel, and At counts them. A caller adds its shapes to the mask first and then blends each pixel
 * with the value At returns.
 */
#include "pixel_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vornel::art {

namespace {

// Gives 16 samples per pixel, so a mask knows 17 steps of coverage, from 0 to 16 samples.
constexpr int kGrid = 4; // samples per pixel along each axis

struct SmallGlyph {
    char letter;
    const char* rows[5];
};

// 4 x 5 capitals; only the letters the labels use.
constexpr SmallGlyph kSmallGlyphs[] = {
    {'E', {"####", "#...", "###.", "#...", "####"}}, {'I', {"###.", ".#..", ".#..", ".#..", "###."}},
    {'L', {"#...", "#...", "#...", "#...", "####"}}, {'M', {"#..#", "####", "#..#", "#..#", "#..#"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}}, {'O', {".##.", "#..#", "#..#", "#..#", ".##."}},
    {'R', {"###.", "#..#", "###.", "#.#.", "#..#"}}, {'S', {".###", "#...", ".##.", "...#", "###."}},
    {'T', {"####", ".#..", ".#..", ".#..", ".#.."}}, {'X', {"#..#", "#..#", ".##.", "#..#", "#..#"}},
};

// Returns null for a letter without a glyph; DrawSmallText then leaves a blank of the usual width.
const SmallGlyph* FindSmallGlyph(char letter) {
    for (const SmallGlyph& glyph : kSmallGlyphs) {
        if (glyph.letter == letter)
            return &glyph;
    }
    return nullptr;
}

// Twice the signed area of the triangle (a, b, p): which side of a-b p is on.
double Cross(QPointF a, QPointF b, QPointF p) {
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

} // namespace

// An amount of 0 gives a and 255 gives b; values outside that range aren't caught here. Adding 127
// rounds to the nearest step. The result is opaque, whatever alpha a and b had.
QColor Mix(const QColor& a, const QColor& b, int amount) {
    const auto channel = [amount](int from, int to) { return (from * (255 - amount) + to * amount + 127) / 255; };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

// Stops are rows of the image, not of the rectangle, and need to be in ascending order with at
// least one present. Rows above the first stop take its colour, and rows below the last take the
// last one's.
void FillVertical(QImage& image, const QRect& rect, const QList<GradientStop>& stops) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        QColor color = stops.front().color;
        for (qsizetype i = 1; i < stops.size(); ++i) {
            const GradientStop& from = stops.at(i - 1);
            const GradientStop& to = stops.at(i);
            // Passing over reached stops also keeps the division below from meeting zero: two
            // stops on the same row are both reached at once, which gives a hard colour change.
            if (y >= to.y) {
                color = to.color;
                continue;
            }
            // With stops at rows 1 and 20, row 10 gets 9 * 255 / 19 = 120, a little under half
            // way.
            if (y > from.y)
                color = Mix(from.color, to.color, (y - from.y) * 255 / (to.y - from.y));
            break;
        }
        FillRect(image, QRect(rect.left(), y, rect.width(), 1), color);
    }
}

void FillRect(QImage& image, const QRect& rect, const QColor& color) {
    // Clipping lets callers pass rectangles that reach past the image. Pixels are replaced, alpha
    // included, with no blending.
    const QRect clipped = rect & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            image.setPixelColor(x, y, color);
    }
}

// Points outside the image are ignored, so shapes may overhang its border. The colour's own alpha
// plays no part; coverage alone decides how much of it shows.
void BlendPixel(QImage& image, int x, int y, const QColor& color, int coverage) {
    if (!image.rect().contains(x, y) || coverage <= 0)
        return;
    const QColor under = image.pixelColor(x, y);
    QColor mixed = Mix(under, color, std::min(coverage, 255));
    if (image.hasAlphaChannel()) {
        // Coverage fills part of the transparency that is left: 127 on a clear pixel gives alpha
        // 127, while an opaque pixel stays at 255.
        const int alpha = under.alpha() + (255 - under.alpha()) * std::min(coverage, 255) / 255;
        // A fully clear pixel has no visible colour to mix with; blending in its hidden one would
        // leave a dark fringe around shapes.
        if (under.alpha() == 0)
            mixed = color;
        mixed.setAlpha(alpha);
    }
    image.setPixelColor(x, y, mixed);
}

// Dark lines above and to the left with light ones below and to the right make the box look
// sunken. The four corner pixels are left untouched.
void InsetBox(QImage& image, const QRect& rect, const QColor& fill, const QColor& shadow, const QColor& highlight) {
    FillRect(image, rect.adjusted(1, 1, -1, -1), fill);
    FillRect(image, QRect(rect.left() + 1, rect.top(), rect.width() - 2, 1), shadow);
    FillRect(image, QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2), shadow);
    FillRect(image, QRect(rect.left() + 1, rect.bottom(), rect.width() - 2, 1), highlight);
    FillRect(image, QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2), highlight);
}

// '#' paints with the full coverage given and '+' with half of it, for softened edges; other
// characters leave a gap.
void DrawPattern(QImage& image, int x, int y, std::initializer_list<const char*> rows, const QColor& color,
                 int coverage) {
    int row = 0;
    for (const char* line : rows) {
        for (int column = 0; line[column] != '\0'; ++column) {
            if (line[column] == '#')
                BlendPixel(image, x + column, y + row, color, coverage);
            else if (line[column] == '+')
                BlendPixel(image, x + column, y + row, color, coverage / 2);
        }
        ++row;
    }
}

int PatternWidth(std::initializer_list<const char*> rows) {
    int width = 0;
    for (const char* line : rows)
        width = std::max(width, static_cast<int>(std::strlen(line)));
    return width;
}

int SmallTextWidth(const char* text) {
    const int letters = static_cast<int>(std::strlen(text));
    // Letters are 4 pixels wide with a gap of 1, and the last gap doesn't count: three letters
    // take 14.
    return letters == 0 ? 0 : letters * 5 - 1;
}

void DrawSmallText(QImage& image, int x, int y, const char* text, const QColor& color, int coverage) {
    for (const char* letter = text; *letter != '\0'; ++letter, x += 5) {
        if (const SmallGlyph* glyph = FindSmallGlyph(*letter)) {
            DrawPattern(image, x, y, {glyph->rows[0], glyph->rows[1], glyph->rows[2], glyph->rows[3], glyph->rows[4]},
                        color, coverage);
        }
    }
}

CoverageMask::CoverageMask(int width, int height)
    : width_(width), height_(height), samples_(static_cast<qsizetype>(width) * height * kGrid * kGrid, 0) {}

// Marks the samples that lie on the same side of all edges, which is right for convex outlines
// alone; other shapes have to be built from several calls. Samples already set stay set, so the
// mask holds the union of its shapes.
void CoverageMask::AddPolygon(const QList<QPointF>& points) {
    // Orientation of the polygon, so that "inside" means the same side of
    // every edge whichever way the points were listed.
    double area = 0;
    for (qsizetype i = 0; i < points.size(); ++i)
        area += Cross(QPointF(0, 0), points.at(i), points.at((i + 1) % points.size()));
    const double sign = area < 0 ? -1.0 : 1.0;
    for (int sy = 0; sy < height_ * kGrid; ++sy) {
        for (int sx = 0; sx < width_ * kGrid; ++sx) {
            // Tests the middle of each sample cell: along an axis, the first pixel's samples lie
            // at 0.125, 0.375, 0.625 and 0.875.
            const QPointF sample((sx + 0.5) / kGrid, (sy + 0.5) / kGrid);
            bool inside = true;
            for (qsizetype i = 0; i < points.size() && inside; ++i)
                inside = sign * Cross(points.at(i), points.at((i + 1) % points.size()), sample) >= 0;
            if (inside)
                samples_[static_cast<qsizetype>(sy) * width_ * kGrid + sx] = 1;
        }
    }
}

void CoverageMask::AddRect(double left, double top, double right, double bottom) {
    AddPolygon({QPointF(left, top), QPointF(right, top), QPointF(right, bottom), QPointF(left, bottom)});
}

// Draws a line as a rectangle, with half the thickness on either side and square ends at a and b.
void CoverageMask::AddBar(QPointF a, QPointF b, double thickness) {
    const QPointF along = b - a;
    const double length = std::max(1e-9, std::hypot(along.x(), along.y()));
    const QPointF normal(-along.y() / length * thickness / 2, along.x() / length * thickness / 2);
    AddPolygon({a + normal, b + normal, b - normal, a - normal});
}

int CoverageMask::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    int count = 0;
    for (int sy = 0; sy < kGrid; ++sy) {
        for (int sx = 0; sx < kGrid; ++sx)
            count += samples_.at(static_cast<qsizetype>(y * kGrid + sy) * width_ * kGrid + x * kGrid + sx);
    }
    // Scales the count to 0..255: 8 of 16 samples give 127, and all 16 give 255.
    return count * 255 / (kGrid * kGrid);
}

} // namespace vornel::art
