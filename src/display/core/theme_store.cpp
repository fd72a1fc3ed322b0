#include "display/core/theme_store.h"

#include "display/core/colors_ini.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <utility>

namespace vornel {

namespace {

const QString kLineBreak = QStringLiteral("\n\r");

QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

ThemeMessage InvalidValueMessage(int line, const QString& name) {
    return {QStringLiteral("Theme Load Error"),
            QStringLiteral("The color.ini file contains an invalid color value in line ") + QString::number(line) +
                QStringLiteral(".  ") + kLineBreak + kLineBreak + QStringLiteral("Canceled loading the theme ") +
                Quoted(name) + QStringLiteral(".  "),
            ThemeMessage::Icon::Error};
}

ThemeMessage InvalidThemeFileMessage(const QString& name) {
    return {QStringLiteral("Theme Load Error"),
            QStringLiteral("Invalid theme file.") + kLineBreak + QStringLiteral("Canceled loading ") + Quoted(name) +
                QStringLiteral(".  "),
            ThemeMessage::Icon::Warning};
}

ThemeMessage BitmapMessage(const QString& file, const QString& problem, const QString& name) {
    return {QStringLiteral("Invalid theme file"),
            QStringLiteral("The bitmap file ") + Quoted(file) + QLatin1Char(' ') + problem + QStringLiteral("  ") +
                kLineBreak + kLineBreak + QStringLiteral("Canceled loading the theme ") + Quoted(name) +
                QStringLiteral(".  "),
            ThemeMessage::Icon::Error};
}

QImage BuiltInImage(const char* name) {
    return QImage(QStringLiteral(":/theme/") + QLatin1String(name) + QStringLiteral(".png"))
        .convertToFormat(QImage::Format_RGB32);
}

// A theme name names one folder directly under "themes"; anything that would
// lead elsewhere is no theme.
bool IsPlainFolderName(const QString& name) {
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

QImage DecodeThemeBitmap(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, "BMP");
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

const ThemeData& ThemeStore::BuiltIn() {
    static const ThemeData builtIn{BuiltInImage("BACK"),  BuiltInImage("DIGITS"), BuiltInImage("DIGITS_ALPHA"),
                                   BuiltInImage("ICONS"), BuiltInImage("LEVEL"),  ThemeValues{}};
    return builtIn;
}

ThemeStore::ThemeStore(QString programFolder)
    : themesFolder_(std::move(programFolder) + QStringLiteral("themes/")), current_(BuiltIn()) {}

std::optional<ThemeMessage> ThemeStore::Load(const QString& name) {
    ++generation_;
    current_ = BuiltIn();
    name_.clear();
    std::optional<ThemeMessage> message = LoadNamed(name);
    if (message)
        current_ = BuiltIn();
    return message;
}

std::optional<ThemeMessage> ThemeStore::LoadNamed(const QString& name) {
    const QString folder = themesFolder_ + name + QLatin1Char('/');
    const QString colorsPath = folder + QStringLiteral("colors.ini");
    if (!IsPlainFolderName(name) || !QFileInfo(folder).isDir() || !QFileInfo::exists(colorsPath))
        return std::nullopt;

    QFile colorsFile(colorsPath);
    if (!colorsFile.open(QIODevice::ReadOnly))
        return InvalidThemeFileMessage(name);
    const ColorsIniResult colors = ReadColorsIni(colorsFile.readAll());
    colorsFile.close();
    if (colors.invalidLine != 0)
        return InvalidValueMessage(colors.invalidLine, name);
    if (!QFileInfo::exists(colorsPath))
        return InvalidThemeFileMessage(name);

    ThemeData loaded;
    loaded.values = colors.values;
    const std::pair<const char*, QImage*> bitmaps[] = {{"back.bmp", &loaded.BackImage},
                                                       {"digits.bmp", &loaded.DigitsImage},
                                                       {"icons.bmp", &loaded.IconsImage},
                                                       {"level.bmp", &loaded.LevelImage},
                                                       {"alpha.bmp", &loaded.DigitsAlphaImage}};
    for (const auto& [file, image] : bitmaps) {
        const QString fileName = QLatin1String(file);
        QFile bitmap(folder + fileName);
        const bool optional = image == &loaded.DigitsAlphaImage;
        if (optional && !bitmap.exists())
            continue;
        if (!bitmap.open(QIODevice::ReadOnly))
            return BitmapMessage(fileName, QStringLiteral("is not found."), name);
        *image = DecodeThemeBitmap(bitmap.readAll());
        if (image->isNull())
            return BitmapMessage(fileName, QStringLiteral("is invalid."), name);
    }
    current_ = loaded;
    name_ = name;
    return std::nullopt;
}

QStringList ThemeStore::ThemeFolders() const {
    QStringList themes;
    const QStringList folders =
        QDir(themesFolder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& folder : folders) {
        if (QFileInfo(themesFolder_ + folder + QStringLiteral("/colors.ini")).isFile())
            themes << folder;
    }
    return themes;
}

} // namespace vornel
