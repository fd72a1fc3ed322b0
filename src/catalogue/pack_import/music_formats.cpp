#include "catalogue/pack_import/music_formats.h"

#include <QFileInfo>

namespace vornel::packs {

MusicFormat MusicFormatOfName(const QString& name) {
    struct Extension {
        QLatin1StringView suffix;
        MusicFormat format;
    };
    static constexpr Extension extensions[] = {
        {QLatin1StringView("vgm"), MusicFormat::Vgm}, {QLatin1StringView("vgz"), MusicFormat::Vgz},
        {QLatin1StringView("gym"), MusicFormat::Gym}, {QLatin1StringView("spc"), MusicFormat::Spc},
        {QLatin1StringView("nsf"), MusicFormat::Nsf}, {QLatin1StringView("nsfe"), MusicFormat::Nsfe},
        {QLatin1StringView("gbs"), MusicFormat::Gbs}, {QLatin1StringView("hes"), MusicFormat::Hes},
        {QLatin1StringView("kss"), MusicFormat::Kss}, {QLatin1StringView("ay"), MusicFormat::Ay},
        {QLatin1StringView("sap"), MusicFormat::Sap},
    };
    const QString suffix = QFileInfo(name).suffix();
    for (const Extension& extension : extensions)
        if (suffix.compare(extension.suffix, Qt::CaseInsensitive) == 0)
            return extension.format;
    return MusicFormat::None;
}

bool IsMultiTrack(MusicFormat format) {
    switch (format) {
    case MusicFormat::Nsf:
    case MusicFormat::Nsfe:
    case MusicFormat::Gbs:
    case MusicFormat::Hes:
    case MusicFormat::Kss:
    case MusicFormat::Ay:
    case MusicFormat::Sap:
        return true;
    default:
        return false;
    }
}

bool IsVgm(MusicFormat format) {
    return format == MusicFormat::Vgm || format == MusicFormat::Vgz;
}

bool ReportsItsEnd(MusicFormat format) {
    return IsVgm(format) || format == MusicFormat::Gym;
}

bool IsPlaylistName(const QString& name) {
    return QFileInfo(name).suffix().compare(QLatin1StringView("m3u"), Qt::CaseInsensitive) == 0;
}

QString FormatHardware(MusicFormat format) {
    switch (format) {
    case MusicFormat::Gym:
        return QStringLiteral("YM2612, SN76489");
    case MusicFormat::Spc:
        return QStringLiteral("SPC700, S-DSP");
    case MusicFormat::Gbs:
        return QStringLiteral("Game Boy APU");
    case MusicFormat::Hes:
        return QStringLiteral("HuC6280");
    case MusicFormat::Kss:
        return QStringLiteral("Z80, AY-3-8910");
    case MusicFormat::Ay:
        return QStringLiteral("AY-3-8910");
    case MusicFormat::Sap:
        return QStringLiteral("POKEY");
    default:
        return {};
    }
}

} // namespace vornel::packs
