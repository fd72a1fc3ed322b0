// Recording with the built-in engine: whichever way a song starts, the WAV
// file it is written to is named after that song.
#include "engine/loader_fixture.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace vornel {
namespace {

using testing::GameLoaderFixture;

// Positions of starhawk's list: text lines at 0, 3, 8 and 12.
constexpr int EntryOfSong1 = 1;
constexpr int EntryOfSong6 = 7;

struct WavRecordingCase {
    const char* name;
    // Moves to where the case starts, before recording is switched on.
    std::function<void(GameLoaderFixture&)> prepare;
    // Starts the song (or songs) to be recorded.
    std::function<void(GameLoaderFixture&)> start;
    QList<int> recordedSongs;
};

void PrintTo(const WavRecordingCase& c, std::ostream* os) {
    *os << c.name;
}

class WavRecording : public GameLoaderFixture,
                     public ::testing::WithParamInterface<std::tuple<WavRecordingCase, bool>> {
protected:
    void SetUp() override {
        GameLoaderFixture::SetUp();
        QDir(programFolder).mkpath(QStringLiteral("waves"));
        settings.WAV_PATH = QStringLiteral("waves");
        settings.AUTO_MOVE_ON = true;
        settings.USER_WAV_FILENAME = std::get<1>(GetParam());
        settings.WAV_FILENAME_FORMAT = QStringLiteral("%ORDR %ZIP [#%TNUM] %SDSC");
        engine.setoption(ENGINE_OPT_IDLE_FIXED_BLOCKS, 4); // about 85 ms of sound per idle call
        Load(QStringLiteral("starhawk"));
        ASSERT_EQ(player.CurSong, 1);
        ASSERT_EQ(player.CurIndex, EntryOfSong1);
    }

    QStringList Recorded() const {
        return QDir(programFolder + QStringLiteral("waves")).entryList(QDir::Files, QDir::Name);
    }

    QString ExpectedName(int song) const {
        if (!settings.USER_WAV_FILENAME)
            return QStringLiteral("starhawk-%1.wav").arg(song, 3, 10, QLatin1Char('0'));
        static const QStringList titles{{},
                                        QStringLiteral("Coin In"),
                                        QStringLiteral("Patrol Start"),
                                        QStringLiteral("Hawk Squadron"),
                                        {},
                                        {},
                                        QStringLiteral("_Warning_ Boss Approach")};
        return QStringLiteral("%1 starhawk [#%1] %2.wav").arg(song, 3, 10, QLatin1Char('0')).arg(titles.at(song));
    }
};

void Render(GameLoaderFixture& f, int idleCalls) {
    for (int i = 0; i < idleCalls; ++i)
        f.engine.run(ENGINE_CMD_IDLE, 0);
}

// Song 1 ends by itself after about six seconds; the list then moves on.
void RenderUntilSongChanges(GameLoaderFixture& f) {
    const int song = f.player.CurSong;
    for (int i = 0; i < 8000 && f.player.CurSong == song; ++i)
        f.engine.run(ENGINE_CMD_IDLE, 0);
}

void PassListTime(GameLoaderFixture& f) {
    f.now = f.player.SongStartTick + static_cast<std::uint32_t>(f.player.SongPlayTime) + 20;
    f.controller.Timer1Timer();
}

void NumberMode(GameLoaderFixture& f) {
    f.controller.SetListMode(false);
}

TEST_P(WavRecording, FilesAreNamedAfterTheSongsStarted) {
    const WavRecordingCase& c = std::get<0>(GetParam());
    if (c.prepare)
        c.prepare(*this);
    controller.btnRecClick(true);
    c.start(*this);
    Render(*this, 10);
    controller.btnRecClick(false);

    QStringList expected;
    for (int song : c.recordedSongs)
        expected << ExpectedName(song);
    // The engine writes its files on a thread of its own: they take their
    // names once that thread has completed them.
    QStringList recorded = Recorded();
    for (int tries = 0; tries < 500 && recorded != expected; ++tries) {
        QThread::msleep(10);
        recorded = Recorded();
    }
    EXPECT_EQ(recorded.join(QStringLiteral(", ")).toStdString(), expected.join(QStringLiteral(", ")).toStdString());
}

const WavRecordingCase kCases[] = {
    {"Play", {}, [](GameLoaderFixture& f) { f.controller.btnPlayClick(); }, {1}},
    {"ListNext", {}, [](GameLoaderFixture& f) { f.controller.btnNextClick(true); }, {2}},
    {"ListPrevious",
     [](GameLoaderFixture& f) {
         f.controller.btnNextClick(true);
         f.controller.btnNextClick(true);
     },
     [](GameLoaderFixture& f) { f.controller.btnPrevClick(true); },
     {2}},
    {"AdvanceAtSongEnd",
     {},
     [](GameLoaderFixture& f) {
         f.controller.btnPlayClick();
         RenderUntilSongChanges(f);
     },
     {1, 2}},
    {"AdvanceAtListTime",
     [](GameLoaderFixture& f) { f.controller.btnNextClick(true); },
     [](GameLoaderFixture& f) {
         f.controller.btnPlayClick();
         Render(f, 10);
         PassListTime(f);
     },
     {2, 3}},
    {"NumberModeNext", NumberMode, [](GameLoaderFixture& f) { f.controller.btnNextClick(true); }, {2}},
    {"NumberModePrevious",
     [](GameLoaderFixture& f) {
         NumberMode(f);
         f.controller.btnNextClick(true);
         f.controller.btnNextClick(true);
     },
     [](GameLoaderFixture& f) { f.controller.btnPrevClick(true); },
     {2}},
    {"TrackListDoubleClick", {}, [](GameLoaderFixture& f) { f.controller.PlayTrackListEntry(EntryOfSong6); }, {6}},
};

INSTANTIATE_TEST_SUITE_P(EveryWayASongStarts, WavRecording,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<WavRecording::ParamType>& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) ? "_Scheme" : "_FixedPattern");
                         });

} // namespace
} // namespace vornel
