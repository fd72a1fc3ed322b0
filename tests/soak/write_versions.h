#pragma once

#include "catalogue/catalogue.h"
#include "common/mixer_entry.h"
#include "common/settings.h"

#include <QList>
#include <QString>

namespace vornel::soak {

// The versions of each file that the kill tests' writer alternates between;
// after a kill the file must be exactly one of them.

// Two settings that differ in many values.
inline Settings SettingsVersion(int version) {
    Settings settings;
    settings.MAIN_X = 100 + version;
    settings.QueryWord = version == 0 ? QStringLiteral("comet") : QStringLiteral("star hawk patrol");
    settings.RomDirs = version == 0 ? QStringList{QStringLiteral("roms")}
                                    : QStringList{QStringLiteral("roms"), QStringLiteral("/media/arcade/roms")};
    settings.WAV_FILENAME_FORMAT = QString(200 * (version + 1), QLatin1Char('x'));
    settings.AUTO_MOVE_ON = version == 0;
    return settings;
}

inline const QString kMixerSet = QStringLiteral("killset");
inline constexpr int MixerVersions = 3;

// Sixteen channels; version 0 and 1 change different ones, version 2 none
// (its file is removed).
inline QList<TMixer> MixerVersion(int version) {
    QList<TMixer> channels;
    for (int i = 0; i < 16; ++i) {
        TMixer channel;
        channel.Number = i / 4;
        channel.Channel = i % 4;
        channel.Name = QStringLiteral("Channel <%1> & \"more\"").arg(i);
        channel.DefVolume = 100;
        channel.Volume = version < 2 && i % 2 == version ? 20 + i : 100;
        channel.Enabled = !(version == 1 && i % 3 == 0);
        channels.append(channel);
    }
    return channels;
}

// A catalogue of 4000 games whose play counts differ between the versions,
// so the file is about 70 KB.
inline CatalogueState RomStatusVersion(int version) {
    CatalogueState state;
    for (int i = 0; i < 4000; ++i) {
        TROMList game;
        game.GameNo = i;
        game.RomName = QStringLiteral("set%1").arg(i, 5, 10, QLatin1Char('0'));
        game.PlayCount = version * 1000 + i;
        game.Status = (i + version) % 3;
        state.Catalogue.push_back(game);
    }
    state.GameCount = int(state.Catalogue.size());
    return state;
}

} // namespace vornel::soak
