#include "catalogue/catalogue.h"
#include "engine/engine_event_handler.h"
#include "engine/engine_library.h"
#include "engine/game_loader.h"
#include "engine/level_rings.h"
#include "engine/playback_controller.h"
#include "engine/player_state.h"
#include "mixer/mixer_state.h"
#include "support/fake_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

namespace vornel {
namespace {

// The built-in engine behind a table that also records the options set.
std::mutex optionsMutex;
QStringList optionsSet;

EngineApi RecordingBuiltInEngine() {
    EngineApi api = EngineLibrary::BuiltIn();
    api.setoption = [](int option, int value) {
        {
            std::lock_guard lock(optionsMutex);
            optionsSet << QStringLiteral("%1=%2").arg(option).arg(value);
        }
        return m1snd_setoption(option, value);
    };
    return api;
}

int GameNumber(const CatalogueState& state, const QString& romName) {
    for (const TROMList& game : state.Catalogue) {
        if (game.RomName == romName)
            return game.GameNo;
    }
    return -1;
}

struct GameLoaderFixture : ::testing::Test {
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("M1ENGINE_DRIVER_LIST", VORNEL_PROGRAM_FOLDER "/m1drivers.ini", 1);
    }

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QDir(folder.path()).mkpath(QStringLiteral("lists/en"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORNEL_TEST_DATA "/../../data/program/lists/en/cometrun.lst"),
                                programFolder + QStringLiteral("lists/en/cometrun.lst")));
        settings.RomDirs = QStringList{QStringLiteral(VORNEL_PROGRAM_FOLDER "/roms")};
        optionsSet.clear();
        engine.init(0, &EngineEventHandler::EngineEvent);
        BuildCatalogue(engine, catalogue);
        ApplyLanguage(catalogue, 0, programFolder);
        view.curGame = &player.CurGame;
    }

    void TearDown() override { engine.shutdown(); }

    void Load(const QString& romName) {
        view.gameToChoose = GameNumber(catalogue, romName);
        ASSERT_GE(view.gameToChoose, 0) << romName.toStdString();
        loader.btnLoadClick();
    }

    bool OptionWasSet(int option, int value) {
        std::lock_guard lock(optionsMutex);
        return optionsSet.contains(QStringLiteral("%1=%2").arg(option).arg(value));
    }

    int argc = 0;
    QCoreApplication application{argc, nullptr};
    QTemporaryDir folder;
    QString programFolder = folder.path() + QLatin1Char('/');
    Settings settings;
    PlayerState player;
    LevelRings levels;
    testing::FakeView view;
    EngineApi engine = RecordingBuiltInEngine();
    std::uint32_t now = 1000;
    std::atomic<bool> pumpOn{false};
    CatalogueState catalogue;
    MixerState mixer;
    PlaybackController controller{player, settings, engine, levels, view, [this] { return now; }};
    EngineEventHandler events{EngineEventContext{player, settings, engine, levels, view, controller,
                                                 catalogue.Catalogue, pumpOn, programFolder, [this] { return now; }},
                              &application};
    GameLoader loader{GameLoaderContext{player, settings, engine, levels, view, view, controller, events,
                                        catalogue.Catalogue, mixer, pumpOn, programFolder,
                                        QStringLiteral("lists/en/")}};
};

TEST_F(GameLoaderFixture, FixedVolumeReplacesNormalisationWhenWanted) {
    const struct {
        bool useFixedVolume;
        bool normalizeExpected;
        QString label;
    } cases[] = {{true, false, QStringLiteral("Fixed Volume: 80 %")},
                 {false, true, QStringLiteral("Normalization Gain: --- %")}};
    for (const auto& c : cases) {
        settings.USE_FIXEDVOLUME = c.useFixedVolume;
        optionsSet.clear();
        Load(QStringLiteral("cometrun"));
        EXPECT_TRUE(OptionWasSet(ENGINE_OPT_VOLUME, 80));
        EXPECT_EQ(player.NormalizeOn, c.normalizeExpected);
        EXPECT_EQ(view.gainLabel, c.label);
        EXPECT_TRUE(player.ListLoaded);
        EXPECT_TRUE(player.ListMode);
        EXPECT_TRUE(player.Playing);
        EXPECT_FALSE(player.BootPending);
        EXPECT_TRUE(view.transportEnabled);
        EXPECT_TRUE(view.loadEnabled);
    }
    EXPECT_EQ(catalogue.Catalogue.at(GameNumber(catalogue, QStringLiteral("cometrun"))).PlayCount, 2);
}

TEST_F(GameLoaderFixture, GameWithoutListPlaysInNumberModeFromTheEngineDefaults) {
    Load(QStringLiteral("orbitron"));
    EXPECT_FALSE(player.ListLoaded);
    EXPECT_FALSE(player.ListMode);
    EXPECT_EQ(player.CurSong, 2); // the engine's default song
    EXPECT_EQ(player.SongMax, 4);
    EXPECT_TRUE(OptionWasSet(ENGINE_OPT_VOLUME, 100));
    EXPECT_TRUE(OptionWasSet(ENGINE_OPT_START_SONG, 2));
    EXPECT_EQ(mixer.MixerChannels.size(), 16); // 18 engine channels, the first 16 in the mixer
    EXPECT_EQ(view.mixerShows, 1);
}

TEST_F(GameLoaderFixture, FailedBootLeavesThePlayCountAndTheTransportAlone) {
    const int game = GameNumber(catalogue, QStringLiteral("lunarfox"));
    Load(QStringLiteral("lunarfox"));
    EXPECT_EQ(player.CurGame, -1);
    EXPECT_FALSE(player.BootPending);
    EXPECT_FALSE(view.transportEnabled);
    EXPECT_TRUE(view.loadEnabled);
    EXPECT_EQ(view.mixerShows, 0);
    EXPECT_EQ(catalogue.Catalogue.at(game).PlayCount, 0);
    ASSERT_EQ(view.errorBoxes.size(), 1);
    EXPECT_TRUE(view.errorBoxes.first().startsWith(QStringLiteral("M1 core returned an error|ROM load failure: ")))
        << view.errorBoxes.first().toStdString();
    EXPECT_TRUE(view.errorBoxes.first().contains(QStringLiteral("lunarfox.zip")));
}

TEST_F(GameLoaderFixture, CancelledBrowserChangesNothing) {
    Load(QStringLiteral("orbitron"));
    const int game = player.CurGame;
    view.gameToChoose = -1;
    loader.btnLoadClick();
    EXPECT_EQ(player.CurGame, game);
    EXPECT_TRUE(player.Playing);
    EXPECT_TRUE(view.loadEnabled);

    view.loadEnabled = false; // a load already runs: the button does nothing
    view.gameToChoose = GameNumber(catalogue, QStringLiteral("cometrun"));
    loader.btnLoadClick();
    EXPECT_EQ(player.CurGame, game);
}

TEST_F(GameLoaderFixture, LoadingWhileRecordingSwitchesLoggingOffFirst) {
    Load(QStringLiteral("orbitron"));
    controller.btnRecClick(true);
    EXPECT_TRUE(player.Recording);
    optionsSet.clear();
    Load(QStringLiteral("orbitron"));
    EXPECT_FALSE(player.Recording);
    EXPECT_FALSE(view.recordPressed);
    EXPECT_EQ(view.caption, QStringLiteral("Vornel v0.60a14"));
    EXPECT_TRUE(OptionWasSet(ENGINE_OPT_WAV_LOGGING, 0));
}

TEST_F(GameLoaderFixture, ReloadingTheSameGameSavesAndRestoresItsMixer) {
    Load(QStringLiteral("bluefin"));
    ASSERT_FALSE(mixer.MixerChannels.isEmpty());
    mixer.MixerChannels[1].Volume = 50;
    mixer.MixerChannels[2].Enabled = false;
    Load(QStringLiteral("bluefin"));
    EXPECT_TRUE(QFile::exists(programFolder + QStringLiteral("m1cfg/bluefin.cfg")));
    EXPECT_EQ(mixer.MixerChannels.at(1).Volume, 50);
    EXPECT_FALSE(mixer.MixerChannels.at(2).Enabled);

    mixer.MixerChannels[1].Volume = mixer.MixerChannels.at(1).DefVolume;
    mixer.MixerChannels[2].Enabled = true;
    Load(QStringLiteral("bluefin"));
    EXPECT_FALSE(QFile::exists(programFolder + QStringLiteral("m1cfg/bluefin.cfg")));
}

} // namespace
} // namespace vornel
