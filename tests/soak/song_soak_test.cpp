// Automatic advance through thousands of short songs with the real playback
// controller, event handler and built-in engine: in list mode and in number
// mode, every song plays once and in order, the player's state agrees with
// the song the engine was told to play at every song start, and resident
// memory stays flat.
#include "soak/soak_content.h"
#include "soak/soak_player.h"
#include "soak/soak_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <thread>

namespace vornel::soak {
namespace {

constexpr int blocksPerIdleCall = 80;

// A track list of all songs of the game in a shuffled order (song 0, the
// default song, first), with a heading every 100 entries and a list time on
// every seventh entry, so the main timer ends some songs and the engine's
// song end the others.
QByteArray ShuffledTrackList(int songs, std::vector<int>& order) {
    order.resize(std::size_t(songs));
    for (int i = 0; i < songs; ++i)
        order[std::size_t(i)] = i;
    std::mt19937 random(12);
    std::shuffle(order.begin() + 1, order.end(), random);
    QByteArray text = "$main\n";
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i % 100 == 0)
            text += "Part " + QByteArray::number(qsizetype(i / 100)) + "\n";
        text += "#" + QByteArray::number(order[i]) + " Song " + QByteArray::number(order[i]);
        if (i % 7 == 3)
            text += " <time=\"0:00.06\">";
        text += "\n";
    }
    return text + "$end\n";
}

struct SongSoakResult {
    std::vector<int> played; // song numbers in the order the engine got them
    int disagreements = 0;
    QString firstDisagreement;
    long memoryAtTenth = 0;
    long memoryAtEnd = 0;
    double seconds = 0;
};

// Plays every song of `set` by automatic advance and records what happened.
SongSoakResult RunSongSoak(const QString& folder, const QString& set, int songs, bool listMode) {
    SoakPlayer app(folder + QLatin1Char('/'), folder + QStringLiteral("/m1drivers.ini"),
                   {folder + QStringLiteral("/roms")});
    app.engine.setoption(ENGINE_OPT_SAMPLE_RATE, 8000);
    app.engine.setoption(ENGINE_OPT_IDLE_FIXED_BLOCKS, blocksPerIdleCall);
    SongSoakResult result;
    result.played.reserve(std::size_t(songs));
    PlayerState& player = app.player;

    int expectedIndex = 0; // position of the song entry due next (list mode)
    bool songStartPending = false;
    const auto disagree = [&](const QString& what) {
        if (result.disagreements++ == 0)
            result.firstDisagreement = what;
    };
    const auto noteSong = [&](int song) {
        result.played.push_back(song);
        const std::size_t count = result.played.size();
        if (count == std::size_t(songs / 10))
            result.memoryAtTenth = ResidentKilobytes();
    };
    // At every song start the player names the song the engine is told to
    // play, and in list mode the list position is the next song entry.
    SoakPlayer::beforePlaySong = [&](int song) {
        noteSong(song);
        songStartPending = true;
        if (player.CurSong != song)
            disagree(QStringLiteral("song %1 started while CurSong is %2").arg(song).arg(player.CurSong));
        if (listMode) {
            while (expectedIndex < player.TrackList.size() && player.TrackList.at(expectedIndex).Number == -1)
                ++expectedIndex;
            if (player.CurIndex != expectedIndex || player.TrackList.at(player.CurIndex).Number != song)
                disagree(QStringLiteral("song %1 at list position %2, expected %3")
                             .arg(song)
                             .arg(player.CurIndex)
                             .arg(expectedIndex));
            ++expectedIndex;
        } else if (player.CurIndex != -1) {
            disagree(QStringLiteral("number mode with list position %1").arg(player.CurIndex));
        }
    };
    // At the end of the transport change that started a song, the clock runs
    // from 0:00 for the song the engine plays. A song shorter than one idle
    // call may end, and the next one start, while the engine still reports
    // its start (the handler processes pending messages then); the outer
    // start's change then ends with the inner song current.
    app.controller.SetTransportChangeHook([&] {
        if (!songStartPending)
            return;
        songStartPending = false;
        const int song = result.played.back();
        if (player.CurSong != song || !player.Playing || player.Paused)
            disagree(QStringLiteral("after starting song %1: CurSong %2").arg(song).arg(player.CurSong));
        if (player.SongElapsed != 0 || player.TimeMinText != QLatin1String("00") ||
            player.TimeSecText != QLatin1String("00") || app.Now() - player.SongStartTick > 1000)
            disagree(QStringLiteral("song %1 starts with the clock at %2 ms").arg(song).arg(player.SongElapsed));
        if (app.engine.get_info_int(ENGINE_INFO_CURRENT_GAME, 0) != player.CurGame)
            disagree(QStringLiteral("the engine plays another game"));
    });

    // The idle thread's work without its 25 ms rest: with a fixed number of
    // blocks per call the engine renders without an audio device.
    std::atomic<bool> stop{false};
    std::thread idle([&] {
        while (!stop.load()) {
            if (app.pumpOn.load())
                app.engine.run(ENGINE_CMD_IDLE, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    app.StartMainTimer(14);

    Watchdog watchdog(std::chrono::seconds(10), listMode ? "song soak (list mode)" : "song soak (number mode)");
    QElapsedTimer elapsed;
    elapsed.start();
    app.Load(app.GameNumber(set));
    if (app.player.CurGame != -1) {
        // The boot starts the default song without a play command.
        noteSong(app.player.DefaultSong);
        if (listMode)
            expectedIndex = player.CurIndex + 1;
    }
    std::size_t lastCount = 0;
    while (player.Playing || player.BootPending) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        if (result.played.size() != lastCount) {
            lastCount = result.played.size();
            watchdog.Beat();
        }
    }
    result.memoryAtEnd = ResidentKilobytes();
    result.seconds = double(elapsed.elapsed()) / 1000.0;
    stop = true;
    idle.join();
    return result;
}

struct SongSoak : ::testing::TestWithParam<bool> {};

TEST_P(SongSoak, EverySongOnceInOrderWithFlatMemory) {
    const bool listMode = GetParam();
    const int songs = CountFromEnvironment("VORNEL_SOAK_SONGS", 10000);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString set = listMode ? QStringLiteral("soaklist") : QStringLiteral("soaknum");
    ASSERT_TRUE(WriteSoakContent(folder.path(), {{set, {}, songs}}));
    std::vector<int> expected(static_cast<std::size_t>(songs));
    if (listMode) {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("lists/en")));
        QFile list(folder.path() + QStringLiteral("/lists/en/") + set + QStringLiteral(".lst"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(ShuffledTrackList(songs, expected));
    } else {
        for (int i = 0; i < songs; ++i)
            expected[std::size_t(i)] = i;
    }

    const SongSoakResult result = RunSongSoak(folder.path(), set, songs, listMode);

    std::vector<int> seen(std::size_t(songs), 0);
    int repeated = 0;
    for (int song : result.played) {
        if (song >= 0 && song < songs && seen[std::size_t(song)]++ > 0)
            ++repeated;
    }
    const long skipped = std::count(seen.begin(), seen.end(), 0);
    const double growth = result.memoryAtTenth > 0
                              ? 100.0 * double(result.memoryAtEnd - result.memoryAtTenth) / double(result.memoryAtTenth)
                              : 0.0;
    std::printf("song soak, %s mode: %zu songs in %.1f s, %ld skipped, %d played twice, %d disagreements; "
                "VmRSS at song %d: %ld kB, at song %d: %ld kB (%+.2f %%)\n",
                listMode ? "list" : "number", result.played.size(), result.seconds, skipped, repeated,
                result.disagreements, songs / 10, result.memoryAtTenth, songs, result.memoryAtEnd, growth);
    EXPECT_EQ(result.played, expected);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(repeated, 0);
    EXPECT_EQ(result.disagreements, 0) << result.firstDisagreement.toStdString();
    EXPECT_LE(growth, 5.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SongSoak, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& mode) {
                             return std::string(mode.param ? "ListMode" : "NumberMode");
                         });

} // namespace
} // namespace vornel::soak
