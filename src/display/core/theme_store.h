#pragma once

#include "display/core/theme_values.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace vornel {

// The images and values of the theme in force. Images are held as 24-bit
// colour in 32-bit pixels (QImage::Format_RGB32), the form the display
// composes in and the screen takes without conversion. DigitsAlphaImage is
// null when the theme has no digit mask.
struct ThemeData {
    QImage BackImage;
    QImage DigitsImage;
    QImage DigitsAlphaImage;
    QImage IconsImage;
    QImage LevelImage;
    ThemeValues values;
};

// A message box to show after a failed theme load.
struct ThemeMessage {
    enum class Icon { Error, Warning };
    QString caption;
    QString text;
    Icon icon = Icon::Error;
};

// A theme bitmap decoded from a .bmp file and converted to the display's
// pixel form. The image is null unless the status is Valid.
struct ThemeBitmap {
    enum class Status { Valid, Invalid, TooLarge };
    QImage image;
    Status status = Status::Invalid;
};

// The most memory one theme picture may take in the display's pixel form:
// 1 GiB, a picture of 16384 x 16384, the largest bitmap Qt decodes. The
// display shows 376 x 159 pixels of it.
inline constexpr int kThemeBitmapLimitMegabytes = 1024;

// Decodes the bitmap that `device` reads. A valid bitmap larger than
// kThemeBitmapLimitMegabytes (as its header tells) is TooLarge; anything
// that is not a bitmap is Invalid.
ThemeBitmap DecodeThemeBitmap(QIODevice& device);

// Loads themes from the program's "themes" folder, or the built-in theme
// compiled into the program. Every load starts from the built-in theme, so
// the theme in force is always one theme completely. GUI thread only; lives
// as long as the main window.
class ThemeStore {
public:
    explicit ThemeStore(QString programFolder);

    // Loads theme `name`, or the built-in theme for an empty name or one
    // without a theme folder (silently). When the named theme cannot be
    // loaded, returns the message to show; the built-in theme is then in
    // force and name() is empty.
    std::optional<ThemeMessage> Load(const QString& name);

    const ThemeData& current() const { return current_; }
    // The name of the theme in force; empty for the built-in theme.
    const QString& name() const { return name_; }
    // Counts loads, so that users of the images know when to refresh.
    int generation() const { return generation_; }

    // The theme folders under "themes" that hold a colors.ini, by name.
    QStringList ThemeFolders() const;

    // The built-in theme, from the program's resources.
    static const ThemeData& BuiltIn();

private:
    std::optional<ThemeMessage> LoadNamed(const QString& name);

    QString themesFolder_;
    ThemeData current_;
    QString name_;
    int generation_ = 0;
};

} // namespace vornel
