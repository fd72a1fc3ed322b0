/*
 * Paints the player's button, menu, icon and knob pictures in code, from character patterns and
 * polygon shapes. Button pictures start as a bevelled face from PaintFace, and a glyph or the
 * record dot is laid on top in the colours of the button's state. Menu pictures use the same
 * patterns on a transparent ground. Round and slanted shapes go through a CoverageMask first,
 * which gives them smooth edges when PaintCoverage blends them in.
 */
#include "control_art.h"

#include "pixel_canvas.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace vornel::art {

namespace {

using Pattern = std::initializer_list<const char*>;

// In these patterns '#' paints a pixel and '.' leaves the ground as it is. The number of rows is
// repeated as glyphHeight in the tables further down, so a pattern that gains or loses rows needs
// its entries there changed too, or it sits off centre.
const Pattern kPrevious = {"##....#", "##...##", "##..###", "##.####", "#######",
                           "##.####", "##..###", "##...##", "##....#"};
const Pattern kPlay = {"#....", "##...", "###..", "####.", "#####", "####.", "###..", "##...", "#...."};
const Pattern kPause = {"##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##"};
const Pattern kStop = {"#######", "#######", "#######", "#######", "#######", "#######", "#######"};
const Pattern kNext = {"#....##", "##...##", "###..##", "####.##", "#######",
                       "####.##", "###..##", "##...##", "#....##"};
const Pattern kLoad = {"....#....", "...###...", "..#####..", ".#######.",
                       "#########", ".........", "#########", "#########"};
const Pattern kRepeat = {"...#........", "..##########", ".###.......#", "..##.......#", "...#.......#",
                         "#.......#...", "#.......##..", "#.......###.", "##########..", "........#..."};
const Pattern kList = {"#.#####", ".......", "#.#####", ".......", "#.#####", ".......", "#.#####"};
const Pattern kMixer = {".#...#...#.", ".#...#..###", "###..#...#.", ".#...#...#.", ".#..###..#.", ".#...#...#."};

// The colours of one button state: outline for the border, top and bottom for the gradient between
// them, and edge for the single row under the top border.
struct ButtonFace {
    QColor outline, top, bottom, edge, glyph;
    int shift; // the glyph moves down and right while pressed
};

const ButtonFace kNormalFace{QColor(0x5C, 0x5C, 0x5C), QColor(0xFD, 0xFD, 0xFD), QColor(0xD4, 0xD4, 0xD4),
                             QColor(0xFF, 0xFF, 0xFF), QColor(0x2E, 0x2E, 0x2E), 0};
const ButtonFace kPressedFace{QColor(0x6A, 0x34, 0x08), QColor(0xE0, 0x8A, 0x34), QColor(0xF6, 0xB4, 0x62),
                              QColor(0xC0, 0x70, 0x24), QColor(0x3A, 0x18, 0x00), 1};
const ButtonFace kDisabledFace{QColor(0xB4, 0xB4, 0xB4), QColor(0xEE, 0xEE, 0xEE), QColor(0xE6, 0xE6, 0xE6),
                               QColor(0xF6, 0xF6, 0xF6), QColor(0xB0, 0xB0, 0xB0), 0};

// A new QImage holds undefined pixels, so the fill is needed: BlendPixel reads what is already
// there.
QImage Transparent(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Approximates the circle by a 32-cornered polygon. It is convex, as AddPolygon requires.
void AddCircle(CoverageMask& mask, double cx, double cy, double radius) {
    QList<QPointF> points;
    constexpr int corners = 32;
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * std::numbers::pi * i / corners;
        points << QPointF(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    mask.AddPolygon(points);
}

// Lays one colour over the image, as strongly as the mask covers each pixel. Pixels with no
// coverage keep what they had.
void PaintCoverage(QImage& image, const CoverageMask& mask, const QColor& colour) {
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x)
            BlendPixel(image, x, y, colour, mask.At(x, y));
    }
}

// A rounded button face with its bevel: the outline's corners are cut, the
// row inside the top edge is a highlight (a shadow while pressed).
QImage PaintFace(int width, int height, const ButtonFace& face) {
    QImage image = Transparent(width, height);
    // The stops are image rows, matching the rectangle's first and last row. On a 22-pixel-high
    // button the gradient runs from row 1 to row 20.
    FillVertical(image, QRect(1, 1, width - 2, height - 2), {{1, face.top}, {height - 2, face.bottom}});
    // The four border lines stop two pixels short of the corners, which stay transparent. The
    // single pixels set below at (1, 1) and its counterparts join the lines diagonally and give
    // the rounded look.
    FillRect(image, QRect(2, 0, width - 4, 1), face.outline);
    FillRect(image, QRect(2, height - 1, width - 4, 1), face.outline);
    FillRect(image, QRect(0, 2, 1, height - 4), face.outline);
    FillRect(image, QRect(width - 1, 2, 1, height - 4), face.outline);
    for (const QPoint corner :
         {QPoint(1, 1), QPoint(width - 2, 1), QPoint(1, height - 2), QPoint(width - 2, height - 2)})
        FillRect(image, QRect(corner, QSize(1, 1)), face.outline);
    // Drawn last because it replaces the gradient's first row. It starts at x = 2, so it spares
    // the corner pixels just set.
    FillRect(image, QRect(2, 1, width - 4, 1), face.edge);
    return image;
}

QImage PaintButton(int width, int height, const ButtonFace& face, const Pattern& glyph, int glyphHeight,
                   const QColor& glyphColour) {
    QImage image = PaintFace(width, height, face);
    // Centres the glyph, rounding down. The play arrow, 5 by 9 on a 28 by 22 button, goes to (11,
    // 6), and to (12, 7) while pressed.
    const int x = (width - PatternWidth(glyph)) / 2 + face.shift;
    const int y = (height - glyphHeight) / 2 + face.shift;
    DrawPattern(image, x, y, glyph, glyphColour);
    return image;
}

// The record button's glyph is a round dot, red while recording.
QImage PaintRecordButton(int width, int height, const ButtonFace& face, const QColor& dot) {
    QImage image = PaintFace(width, height, face);
    CoverageMask mask(width, height);
    // The centre is a fraction where needed, so the dot isn't bound to whole pixels as the
    // patterns are. It shifts with the face just as a glyph would.
    AddCircle(mask, width / 2.0 + face.shift, height / 2.0 + face.shift, 4.2);
    PaintCoverage(image, mask, dot);
    return image;
}

// One row of the button table. The glyph pointer refers to a pattern above, which lives as long as
// the program.
struct ButtonSpec {
    const char* name;
    int width, height;
    const Pattern* glyph;
    int glyphHeight;
};

} // namespace

// Goes through the states and, within each, the nine pattern buttons followed by the record
// button, which makes 30 pictures. Names join button and state, as in "play_normal" or
// "rec_pressed".
QList<NamedImage> PaintButtonPictures() {
    const ButtonSpec buttons[] = {
        {"prev", 28, 22, &kPrevious, 9},  {"play", 28, 22, &kPlay, 9}, {"pause", 28, 22, &kPause, 9},
        {"stop", 28, 22, &kStop, 7},      {"next", 28, 22, &kNext, 9}, {"load", 28, 22, &kLoad, 8},
        {"repeat", 29, 21, &kRepeat, 10}, {"list", 20, 21, &kList, 7}, {"mixer", 20, 21, &kMixer, 6},
    };
    const struct {
        const char* suffix;
        const ButtonFace* face;
    } states[] = {{"normal", &kNormalFace}, {"pressed", &kPressedFace}, {"disabled", &kDisabledFace}};

    QList<NamedImage> pictures;
    for (const auto& state : states) {
        const QString suffix = QLatin1Char('_') + QLatin1String(state.suffix);
        for (const ButtonSpec& button : buttons) {
            pictures << NamedImage{QLatin1String(button.name) + suffix,
                                   PaintButton(button.width, button.height, *state.face, *button.glyph,
                                               button.glyphHeight, state.face->glyph)};
        }
        // The state is recognised by the address of its face, so the table has to point at the
        // shared constants and not at copies.
        const QColor dot = state.face == &kPressedFace    ? QColor(0xD4, 0x10, 0x08)
                           : state.face == &kDisabledFace ? QColor(0xD8, 0xB0, 0xB0)
                                                          : QColor(0xA0, 0x20, 0x18);
        pictures << NamedImage{QStringLiteral("rec") + suffix, PaintRecordButton(24, 22, *state.face, dot)};
    }
    return pictures;
}

QList<NamedImage> PaintMenuPictures() {
    const struct {
        const char* name;
        const Pattern* glyph;
        int glyphHeight;
    } items[] = {{"menu_prev", &kPrevious, 9},
                 {"menu_play", &kPlay, 9},
                 {"menu_pause", &kPause, 9},
                 {"menu_stop", &kStop, 7},
                 {"menu_next", &kNext, 9}};
    QList<NamedImage> pictures;
    for (const auto& item : items) {
        QImage image = Transparent(16, 16);
        // The "previous" glyph, 7 by 9, lands at (4, 3) in the 16 by 16 picture.
        DrawPattern(image, (16 - PatternWidth(*item.glyph)) / 2, (16 - item.glyphHeight) / 2, *item.glyph,
                    QColor(0x30, 0x30, 0x30));
        pictures << NamedImage{QLatin1String(item.name), image};
    }
    return pictures;
}

QImage PaintProgramIcon() {
    constexpr int size = 32;
    QImage icon = Transparent(size, size);
    CoverageMask plate(size, size);
    // A square with its corners cut off, one pixel in from the icon's border.
    plate.AddPolygon({QPointF(4, 1), QPointF(28, 1), QPointF(31, 4), QPointF(31, 28), QPointF(28, 31), QPointF(4, 31),
                      QPointF(1, 28), QPointF(1, 4)});
    // PaintCoverage takes a single colour, so the gradient is painted on an image of its own and
    // then blended through the plate's mask pixel by pixel. No first fill is needed, as the
    // gradient sets all rows.
    QImage orange(size, size, QImage::Format_ARGB32);
    FillVertical(orange, orange.rect(), {{0, QColor(0xF7, 0xA8, 0x48)}, {size - 1, QColor(0xE0, 0x80, 0x22)}});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            BlendPixel(icon, x, y, orange.pixelColor(x, y), plate.At(x, y));
    }
    // Two beamed notes in the display's dark brown.
    CoverageMask notes(size, size);
    notes.AddRect(12.0, 8.5, 14.2, 23.0);
    notes.AddRect(23.0, 6.0, 25.2, 20.5);
    notes.AddPolygon({QPointF(12.0, 8.5), QPointF(25.2, 6.0), QPointF(25.2, 9.6), QPointF(12.0, 12.1)});
    for (const QPointF head : {QPointF(10.3, 23.2), QPointF(21.3, 20.7)}) {
        QList<QPointF> ellipse;
        for (int i = 0; i < 24; ++i) {
            const double angle = 2 * std::numbers::pi * i / 24;
            // The factors 0.92 and 0.38 are roughly the cosine and sine of 22 degrees. With y
            // growing downwards, the ellipse's right end, x = 3.9, moves about 3.6 right and 1.5
            // up.
            const double x = 3.9 * std::cos(angle), y = 2.7 * std::sin(angle);
            // Tilted up to the right, like a printed note head.
            ellipse << QPointF(head.x() + x * 0.92 + y * 0.38, head.y() - x * 0.38 + y * 0.92);
        }
        notes.AddPolygon(ellipse);
    }
    PaintCoverage(icon, notes, QColor(0x4A, 0x20, 0x02));
    return icon;
}

QImage PaintVolumeKnob() {
    // The picture has no alpha channel; the black fill stays visible as a one-pixel border around
    // the 8 by 18 face.
    QImage knob(10, 20, QImage::Format_RGB32);
    knob.fill(Qt::black);
    FillVertical(knob, QRect(1, 1, 8, 18), {{1, QColor(0xE4, 0xE4, 0xE4)}, {18, QColor(0x68, 0x68, 0x68)}});
    FillRect(knob, QRect(1, 1, 8, 1), QColor(0xFF, 0xFF, 0xFF));
    // Comes after the top highlight and so takes over the corner pixel at (1, 1).
    FillRect(knob, QRect(1, 1, 1, 18), QColor(0xF4, 0xF4, 0xF4));
    return knob;
}

} // namespace vornel::art
