// A thousand game loads in a row over the demo sets (good games, a clone, a
// missing set, a damaged archive, boots that fail), with the idle thread
// rendering and posting events all along and transport and mixer clicks in
// between: no deadlock (a watchdog ends the run after 10 s without
// progress), every load ends as its set says, and every game's mixer file
// holds exactly what the clicks set.
#include "app/idle_thread.h"
#include "mixer/mixer_files.h"
#include "soak/soak_player.h"
#include "soak/soak_support.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

namespace vornel::soak {
namespace {

// What a load of each demo set ends in.
enum class Outcome { Plays, Fails };

struct DemoSet {
    const char* rom;
    Outcome outcome;
};

const DemoSet demoSets[] = {
    {"starhawk", Outcome::Plays}, {"starhwk2", Outcome::Plays}, // a clone that needs its parent
    {"bluefin", Outcome::Plays},  {"cometrun", Outcome::Plays}, {"pixelpop", Outcome::Plays},
    {"dragnlr", Outcome::Plays},  {"lunarfox", Outcome::Fails}, // missing set
    {"junglbt", Outcome::Fails},                                // damaged archive
    {"mistvale", Outcome::Fails},                               // sound program fails its checksum
    {"ironwing", Outcome::Fails},                               // a file with the wrong CRC
};

// A channel as the mixer clicks left it.
struct ChannelSetting {
    int volume = 0;
    bool enabled = true;
};
using ChannelKey = std::pair<int, int>; // stream, channel

struct GameMixer {
    QList<TMixer> fresh; // the channels of the first load, before any click
    std::map<ChannelKey, ChannelSetting> clicked;
};

// The channels a load must show: the first load's, with the clicks applied.
QList<TMixer> ExpectedChannels(const GameMixer& game) {
    QList<TMixer> channels = game.fresh;
    for (TMixer& channel : channels) {
        const auto found = game.clicked.find({channel.Number, channel.Channel});
        if (found != game.clicked.end()) {
            channel.Volume = found->second.volume;
            channel.Enabled = found->second.enabled;
        }
    }
    return channels;
}

bool SameSettings(const QList<TMixer>& a, const QList<TMixer>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].Number != b[i].Number || a[i].Channel != b[i].Channel || a[i].Volume != b[i].Volume ||
            a[i].Enabled != b[i].Enabled || a[i].DefVolume != b[i].DefVolume)
            return false;
    }
    return true;
}

// The entries the game's file must hold: channels that differ from "on at
// the default volume", without a volume when it is the default one.
QList<TMixer> ExpectedFileEntries(const GameMixer& game) {
    QList<TMixer> entries;
    for (const TMixer& channel : ExpectedChannels(game)) {
        if (channel.Volume == channel.DefVolume && channel.Enabled)
            continue;
        TMixer entry;
        entry.Number = channel.Number;
        entry.Channel = channel.Channel;
        entry.Volume = channel.Volume == channel.DefVolume ? -1 : channel.Volume;
        entry.Enabled = channel.Enabled;
        entries.append(entry);
    }
    return entries;
}

bool CopyDemoFile(const QString& relative, const QString& folder) {
    QDir(folder).mkpath(QFileInfo(relative).path());
    return QFile::copy(QStringLiteral(VORNEL_PROGRAM_FOLDER "/") + relative, folder + relative);
}

TEST(LoadSoak, LoadsWithClicksEndAsTheirSetsSayAndKeepMixerFiles) {
    const int loads = CountFromEnvironment("VORNEL_SOAK_LOADS", 1000);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString programFolder = folder.path() + QLatin1Char('/');
    for (const char* list : {"starhawk", "starhwk2", "bluefin", "cometrun", "pixelpop", "dragnlr"})
        ASSERT_TRUE(CopyDemoFile(QStringLiteral("lists/en/%1.lst").arg(QLatin1String(list)), programFolder));
    ASSERT_TRUE(CopyDemoFile(QStringLiteral("m1cfg/default.cfg"), programFolder));

    SoakPlayer app(programFolder, QStringLiteral(VORNEL_PROGRAM_FOLDER "/m1drivers.ini"),
                   {QStringLiteral(VORNEL_PROGRAM_FOLDER "/roms")});
    app.engine.setoption(ENGINE_OPT_SAMPLE_RATE, 8000);
    app.engine.setoption(ENGINE_OPT_IDLE_FIXED_BLOCKS, 40);
    app.mixer.DefaultMixer = LoadDefaultMixer(programFolder, 0);
    TIdleThread idle(app.engine, app.pumpOn);
    idle.start();
    app.StartMainTimer(17);

    std::mt19937 random(2024);
    const auto chance = [&](int below) { return int(random() % unsigned(below)); };
    std::map<QString, GameMixer> mixers;
    Watchdog watchdog(std::chrono::seconds(10), "load soak");
    const auto waitAWhile = [&](int milliseconds) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        watchdog.Beat();
    };

    int played = 0;
    int failed = 0;
    int clicks = 0;
    int mixerClicks = 0;
    int wrongOutcomes = 0;
    int wrongMixers = 0;
    QStringList firstProblems;
    const auto problem = [&](const QString& text) {
        if (firstProblems.size() < 5)
            firstProblems << text;
    };
    QElapsedTimer elapsed;
    elapsed.start();
    for (int load = 0; load < loads; ++load) {
        const DemoSet& set = demoSets[chance(std::size(demoSets))];
        const QString rom = QLatin1String(set.rom);
        const int errorBoxesBefore = app.view.errorBoxes;
        app.Load(app.GameNumber(rom));
        watchdog.Beat();
        PlayerState& player = app.player;
        const bool plays = player.CurGame != -1 && player.GameReady && !player.BootPending && player.Playing &&
                           app.view.transportEnabled && app.view.loadEnabled;
        const bool fails = player.CurGame == -1 && !player.BootPending && !app.view.transportEnabled &&
                           app.view.loadEnabled && app.view.errorBoxes == errorBoxesBefore + 1 &&
                           app.view.lastErrorCaption == QLatin1String("M1 core returned an error");
        if (set.outcome == Outcome::Plays ? !plays : !fails) {
            ++wrongOutcomes;
            problem(QStringLiteral("load %1 of %2 ended wrongly").arg(load).arg(rom));
        }
        if (player.CurGame == -1) {
            ++failed;
        } else {
            ++played;
            GameMixer& mixer = mixers[rom];
            if (mixer.fresh.isEmpty())
                mixer.fresh = app.mixer.MixerChannels;
            if (!SameSettings(app.mixer.MixerChannels, ExpectedChannels(mixer))) {
                ++wrongMixers;
                problem(QStringLiteral("load %1 of %2 shows other mixer settings").arg(load).arg(rom));
            }
        }

        // Clicks while the idle thread renders and posts song ends.
        for (int click = chance(6); click > 0; --click) {
            switch (chance(6)) {
            case 0:
                app.controller.btnStopClick();
                break;
            case 1:
                app.controller.btnNextClick(true);
                break;
            case 2:
                app.controller.btnPauseClick();
                break;
            case 3:
                app.controller.btnPlayClick();
                break;
            case 4:
                app.controller.btnPrevClick(true);
                break;
            default:
                if (player.CurGame != -1 && !app.mixer.MixerChannels.isEmpty()) {
                    // What the mixer window does when a row changes.
                    TMixer& channel = app.mixer.MixerChannels[chance(int(app.mixer.MixerChannels.size()))];
                    switch (chance(3)) {
                    case 0:
                        channel.Volume = chance(256);
                        break;
                    case 1:
                        channel.Volume = channel.DefVolume;
                        break;
                    default:
                        channel.Enabled = !channel.Enabled;
                        break;
                    }
                    app.engine.set_info_int(ENGINE_SET_CHANNEL_VOLUME, channel.Number, channel.Channel,
                                            channel.Enabled ? channel.Volume : 0);
                    mixers[rom].clicked[{channel.Number, channel.Channel}] = {channel.Volume, channel.Enabled};
                    ++mixerClicks;
                }
                break;
            }
            ++clicks;
            waitAWhile(chance(12));
        }
    }
    // What the exit does with the loaded game's settings.
    if (app.player.CurGame != -1 && !app.player.BootPending)
        SaveMixerFile(programFolder, app.catalogue.Catalogue.at(app.player.CurGame).RomName, app.mixer.MixerChannels);
    const double seconds = double(elapsed.elapsed()) / 1000.0;
    app.pumpOn = false;
    idle.requestInterruption();
    idle.wait();

    int wrongFiles = 0;
    for (const auto& [rom, mixer] : mixers) {
        const QList<TMixer> expected = ExpectedFileEntries(mixer);
        const bool exists = QFile::exists(MixerFilePath(programFolder, rom));
        const QList<TMixer> saved = LoadMixerFile(programFolder, rom, 0);
        if (exists == expected.isEmpty() || !SameSettings(saved, expected)) {
            ++wrongFiles;
            problem(QStringLiteral("the mixer file of %1 differs from the clicks").arg(rom));
        }
    }
    std::printf("load soak: %d loads in %.1f s (%d played, %d failed as their sets say), %d clicks "
                "(%d on the mixer), %d wrong outcomes, %d wrong mixer states, %zu mixer files checked, %d wrong\n",
                loads, seconds, played, failed, clicks, mixerClicks, wrongOutcomes, wrongMixers, mixers.size(),
                wrongFiles);
    EXPECT_EQ(wrongOutcomes, 0) << firstProblems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(wrongMixers, 0) << firstProblems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(wrongFiles, 0) << firstProblems.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace vornel::soak
