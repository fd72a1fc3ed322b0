// Draws the program's own pictures, deterministically:
//
//   make-theme-images <resource folder> <themes folder>
//
// <resource folder> receives the built-in theme's five images (theme/BACK.png
// and so on), the button, menu and volume knob pictures and the program icon
// (controls/), which the display library compiles in as resources.
// <themes folder> receives the two demo themes' bitmaps: "Midnight" with a
// tinted digit mask (alpha.bmp) and "Meadow" without one. Their colors.ini
// files are part of the demo content.
#include "control_art.h"
#include "theme_art.h"

#include <QDir>
#include <QImage>

#include <cstdio>

using namespace vornel::art;

namespace {

bool Save(const QImage& image, const QString& path, const char* format) {
    // Theme bitmaps are plain 24-bit files; the built-in PNGs keep their alpha
    // where they have one.
    const QImage stored = qstrcmp(format, "BMP") == 0 ? image.convertToFormat(QImage::Format_RGB888) : image;
    if (!stored.save(path, format)) {
        std::fprintf(stderr, "make-theme-images: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool WriteThemeBitmaps(const ThemeArt& art, const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    bool ok = Save(art.back, folder + QStringLiteral("/back.bmp"), "BMP") &&
              Save(art.digits, folder + QStringLiteral("/digits.bmp"), "BMP") &&
              Save(art.icons, folder + QStringLiteral("/icons.bmp"), "BMP") &&
              Save(art.level, folder + QStringLiteral("/level.bmp"), "BMP");
    if (ok && !art.alpha.isNull())
        ok = Save(art.alpha, folder + QStringLiteral("/alpha.bmp"), "BMP");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-theme-images <resource folder> <themes folder>\n");
        return 2;
    }
    const QString resources = QString::fromLocal8Bit(argv[1]);
    const QString themes = QString::fromLocal8Bit(argv[2]);
    const QString themeFolder = resources + QStringLiteral("/theme/");
    const QString controlFolder = resources + QStringLiteral("/controls/");
    if (!QDir().mkpath(themeFolder) || !QDir().mkpath(controlFolder)) {
        std::fprintf(stderr, "make-theme-images: cannot create %s\n", argv[1]);
        return 1;
    }

    const ThemeArt builtIn = PaintTheme(BuiltInPalette());
    bool ok = Save(builtIn.back, themeFolder + QStringLiteral("BACK.png"), "PNG") &&
              Save(builtIn.digits, themeFolder + QStringLiteral("DIGITS.png"), "PNG") &&
              Save(builtIn.alpha, themeFolder + QStringLiteral("DIGITS_ALPHA.png"), "PNG") &&
              Save(builtIn.icons, themeFolder + QStringLiteral("ICONS.png"), "PNG") &&
              Save(builtIn.level, themeFolder + QStringLiteral("LEVEL.png"), "PNG");

    QList<NamedImage> controls = PaintButtonPictures() + PaintMenuPictures();
    controls << NamedImage{QStringLiteral("program"), PaintProgramIcon()}
             << NamedImage{QStringLiteral("knob"), PaintVolumeKnob()};
    for (const NamedImage& picture : controls)
        ok = ok && Save(picture.image, controlFolder + picture.name + QStringLiteral(".png"), "PNG");

    ok = ok && WriteThemeBitmaps(PaintTheme(MidnightPalette()), themes + QStringLiteral("/Midnight")) &&
         WriteThemeBitmaps(PaintTheme(MeadowPalette()), themes + QStringLiteral("/Meadow"));
    return ok ? 0 : 1;
}
