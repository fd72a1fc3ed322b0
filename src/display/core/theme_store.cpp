#include "display/core/theme_store.h"

#include "display/core/colors_ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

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

// The number of pixels a bitmap's header claims, or 0 when the bytes do not
// start like a bitmap. Read from the headers directly, since the image
// reader tells no size for a picture past its own limits.
qint64 ClaimedPixels(QIODevice& device) {
    const QByteArray head = device.peek(26);
    if (head.size() < 26 || !head.startsWith("BM"))
        return 0;
    const char* info = head.constData() + 14;
    // The old OS/2 header holds 16-bit sizes, every later one signed 32-bit
    // sizes (a negative height stands for rows stored top-down).
    if (qFromLittleEndian<quint32>(info) == 12)
        return qint64{qFromLittleEndian<quint16>(info + 4)} * qFromLittleEndian<quint16>(info + 6);
    return qAbs(qint64{qFromLittleEndian<qint32>(info + 4)}) * qAbs(qint64{qFromLittleEndian<qint32>(info + 8)});
}

// A picture past the size bound is a load error of its own, not an invalid
// file: the bitmap is fine, only too large to hold.
ThemeMessage TooLargeMessage(const QString& file, const QString& name) {
    return {QStringLiteral("Theme Load Error"),
            QStringLiteral("The bitmap file ") + Quoted(file) + QStringLiteral(" is too large to load.  ") +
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

ThemeBitmap DecodeThemeBitmap(QIODevice& device) {
    // Told apart before decoding: the image reader refuses such a picture
    // with the same error as a broken one.
    constexpr qint64 kLimitBytes = qint64{kThemeBitmapLimitMegabytes} * 1024 * 1024;
    if (ClaimedPixels(device) * 4 > kLimitBytes)
        return {QImage(), ThemeBitmap::Status::TooLarge};
    QImageReader reader(&device, "BMP");
    // Qt's default allocation limit (128 MB) is lower than the pictures a
    // theme may have; it is raised for this reader only.
    reader.setAllocationLimit(kThemeBitmapLimitMegabytes);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    QImage converted = image.convertToFormat(QImage::Format_RGB32);
    if (converted.isNull())
        return {QImage(), ThemeBitmap::Status::TooLarge};
    return {std::move(converted), ThemeBitmap::Status::Valid};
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
        ThemeBitmap decoded = DecodeThemeBitmap(bitmap);
        if (decoded.status == ThemeBitmap::Status::TooLarge)
            return TooLargeMessage(fileName, name);
        if (decoded.status != ThemeBitmap::Status::Valid)
            return BitmapMessage(fileName, QStringLiteral("is invalid."), name);
        *image = std::move(decoded.image);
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
