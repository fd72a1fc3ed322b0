#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>

#include <initializer_list>

namespace vornel::art {

// A colour stop of a vertical gradient: at row `y` (inclusive) the colour is
// `color`; rows between stops are interpolated linearly.
struct GradientStop {
    int y;
    QColor color;
};

// Mixes two colours: `amount` 0 gives `a`, 255 gives `b` (integer maths, so
// the output is the same on every machine).
QColor Mix(const QColor& a, const QColor& b, int amount);

// Fills `rect` of `image` with a vertical gradient through the stops.
void FillVertical(QImage& image, const QRect& rect, const QList<GradientStop>& stops);
void FillRect(QImage& image, const QRect& rect, const QColor& color);
// Blends `color` over the pixel with coverage 0..255.
void BlendPixel(QImage& image, int x, int y, const QColor& color, int coverage);

// An engraved box: a darker fill with a one-pixel shadow on its top and left
// edges and a highlight on its bottom and right edges, corners left open.
void InsetBox(QImage& image, const QRect& rect, const QColor& fill, const QColor& shadow, const QColor& highlight);

// Draws ASCII pixel art: each '#' of `rows` is a pixel of `color` at
// (x + column, y + row) at `coverage`; '+' is one at half of it; others are
// empty.
void DrawPattern(QImage& image, int x, int y, std::initializer_list<const char*> rows, const QColor& color,
                 int coverage = 255);
int PatternWidth(std::initializer_list<const char*> rows);

// The small capital letters of the indicator labels (4 x 5 pixels each, one
// pixel apart). Returns the width of `text` in pixels.
int SmallTextWidth(const char* text);
void DrawSmallText(QImage& image, int x, int y, const char* text, const QColor& color, int coverage = 255);

// Coverage of convex polygons, measured on a 4 x 4 grid inside each pixel:
// the edges of the shapes come out smoothly shaded.
class CoverageMask {
public:
    CoverageMask(int width, int height);

    void AddPolygon(const QList<QPointF>& points);
    void AddRect(double left, double top, double right, double bottom);
    // A bar of the given thickness along the line from `a` to `b`.
    void AddBar(QPointF a, QPointF b, double thickness);
    // 0..255 at pixel (x, y).
    int At(int x, int y) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_;
    int height_;
    QList<quint8> samples_; // 16 per pixel, 1 = covered
};

} // namespace vornel::art
