// Music packs through the engine's C interface: a pack game of a driver list
// in a temporary folder, its music files in a ZIP archive beside it.
#include "m1engine/engine_test_support.h"
#include "output_timing.h"
#include "support/music_pack_fixtures.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

using vornel::testing::Bytes;

constexpr int sampleRate = 44100;
constexpr int pack = 0;
// Songs of the pack: a VGM that ends, one that loops, the second track of an NSF.
constexpr int endingSong = 0, loopingSong = 1, nsfSong = 2;

int Peak(const std::vector<EventRecorder::Block>& blocks, std::size_t from) {
    int peak = 0;
    for (std::size_t i = from; i < blocks.size(); ++i) {
        for (std::int16_t sample : blocks[i].samples)
            peak = std::max(peak, std::abs(int{sample}));
    }
    return peak;
}

std::uint32_t Crc(const Bytes& bytes) {
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

void WriteZip(const std::filesystem::path& path, const std::map<std::string, Bytes>& files) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, bytes] : files) {
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, 0), 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The pack's driver list section, listing the files with their sizes and
// CRCs.
std::string PackSection(const std::map<std::string, Bytes>& files) {
    std::string text = "[game fixpack]\ntitle = Fixture Pack\nboard = pack\n"
                       "system = Sega Mega Drive\nhardware = YM2612, SN76489\nhighest song = 2\n";
    for (const auto& [name, bytes] : files)
        text +=
            "rom = " + name + " | " + std::to_string(bytes.size()) + " | " + std::to_string(Crc(bytes)) + " | music\n";
    return text + "song = 0 | ends.vgm | 0 | end\nsong = 1 | loops.vgm | 0 | loop\nsong = 2 | tune.nsf | 1 | loop\n";
}

class MusicPackEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        folder = std::filesystem::temp_directory_path() / ("music_pack_engine_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        setenv("M1ENGINE_DRIVER_LIST", (folder / "m1drivers.ini").c_str(), 1);
        events.romFolder = folder.string();
        recorder = &events;
        m1snd_setoption(ENGINE_OPT_SAMPLE_RATE, sampleRate);
        m1snd_setoption(ENGINE_OPT_START_SONG, -1);
        m1snd_setoption(ENGINE_OPT_WAV_LOGGING, 0);
        m1snd_setoption(ENGINE_OPT_NORMALIZE, 0);
        m1snd_setoption(ENGINE_OPT_VOLUME, 100);
        m1snd_setoption(ENGINE_OPT_FADE_VOLUME, 100);
        m1snd_setoption(ENGINE_OPT_STEREO_MIX, 0);

        vornel::testing::VgmOptions looping;
        looping.loop = true;
        files = {{"ends.vgm", vornel::testing::MakeVgm()},
                 {"loops.vgm", vornel::testing::MakeVgm(looping)},
                 {"tune.nsf", vornel::testing::MakeNsf()}};
    }
    void TearDown() override {
        m1snd_shutdown();
        recorder = nullptr;
        std::filesystem::remove_all(folder);
    }

    // Writes the list and the archive (the archive's files may differ from
    // the listed ones) and starts the engine.
    void start(const std::map<std::string, Bytes>& archived) {
        WriteText(folder / "m1drivers.ini", PackSection(files));
        WriteZip(folder / "fixpack.zip", archived);
        m1snd_init(0, &RecordEvent);
    }
    void load(int song) {
        m1snd_setoption(ENGINE_OPT_START_SONG, song);
        events.clear();
        m1snd_run(ENGINE_CMD_LOAD_GAME, pack);
    }
    void idle(int blocks) {
        m1snd_setoption(ENGINE_OPT_IDLE_FIXED_BLOCKS, blocks);
        m1snd_run(ENGINE_CMD_IDLE, 0);
    }
    void setVolume(int chip, int first, int last, int volume) {
        for (int channel = first; channel <= last; ++channel)
            m1snd_set_info_int(ENGINE_SET_CHANNEL_VOLUME, chip, channel, volume);
    }
    // The peak of the last blocks of a stretch played from the song's start;
    // the game stays loaded, with its channel volumes.
    int playedPeak(int song) {
        events.clear();
        m1snd_run(ENGINE_CMD_PLAY_SONG, song);
        idle(40);
        return Peak(events.blocks, 20);
    }
    std::string failureText() const { return events.errors.empty() ? "" : events.errors.front(); }

    EventRecorder events;
    std::filesystem::path folder;
    std::map<std::string, Bytes> files;
};

TEST_F(MusicPackEngineTest, BootsWithTheFilesVoicesAsChannels) {
    start(files);
    load(endingSong);
    EXPECT_EQ(events.sequence(), (std::vector<int>{ENGINE_MSG_CLEAR_ERRORS, ENGINE_MSG_ROM_REQUEST, ENGINE_MSG_RUNNING,
                                                   ENGINE_MSG_BOOT_COMPLETE, ENGINE_MSG_PLAYBACK_STARTED}));
    EXPECT_EQ(Text(ENGINE_INFO_SYSTEM, m1snd_get_info_int(ENGINE_INFO_BOARD, pack)), "Sega Mega Drive");
    ASSERT_EQ(m1snd_get_info_int(ENGINE_INFO_CHIP_COUNT, pack), 2) << "the VGM files and the NSF";
    std::vector<std::string> names;
    for (int channel = 0; channel < m1snd_get_info_int(ENGINE_INFO_CHANNEL_COUNT, 0); ++channel)
        names.push_back(Text(ENGINE_INFO_CHANNEL_NAME, channel));
    EXPECT_EQ(names, (std::vector<std::string>{"FM 1", "FM 2", "FM 3", "FM 4", "FM 5", "FM 6", "PCM", "PSG"}));
    EXPECT_EQ(m1snd_get_info_int(ENGINE_INFO_CHANNEL_COUNT, 1), 5);
    EXPECT_EQ(m1snd_get_info_int(ENGINE_INFO_CHANNEL_VOLUME, 7), 100);
    EXPECT_EQ(m1snd_get_info_int(ENGINE_INFO_CHANNEL_SWITCH_ONLY, 7), 1) << "the library only mutes";
    EXPECT_EQ(m1snd_get_info_int(ENGINE_INFO_CHANNEL_SWITCH_ONLY, 8), 0) << "no such channel";
    EXPECT_EQ(m1snd_get_info_int(ENGINE_INFO_SONG_MAX, 0), 2);

    EXPECT_GT(playedPeak(endingSong), 1000);
    EXPECT_GT(playedPeak(nsfSong), 1000);
}

TEST_F(MusicPackEngineTest, MutingVoicesSilencesTheirPart) {
    start(files);
    load(loopingSong);
    const int both = playedPeak(loopingSong);
    setVolume(0, 0, 6, 0); // FM and PCM
    const int psgOnly = playedPeak(loopingSong);
    EXPECT_GT(psgOnly, 500);
    EXPECT_LT(psgOnly, both);
    setVolume(0, 7, 7, 0);
    EXPECT_LT(playedPeak(loopingSong), 50);
    EXPECT_EQ(m1snd_get_info_int(ENGINE_INFO_CHANNEL_VOLUME, 7), 0);
    setVolume(0, 0, 7, 100);
    EXPECT_GT(playedPeak(loopingSong), 500);
}

TEST_F(MusicPackEngineTest, EndingSongReportsItsEndAndLoopingSongPlaysOn) {
    start(files);
    const int blockFrames = vornel::m1::BlockFrames(sampleRate);
    const int threeSeconds = 3 * sampleRate / blockFrames;
    load(endingSong);
    int blocksAtEnd = 0;
    for (int block = 1; block <= threeSeconds && !blocksAtEnd; ++block) {
        idle(1);
        if (events.count(ENGINE_MSG_SONG_END))
            blocksAtEnd = block;
    }
    ASSERT_GT(blocksAtEnd, 0);
    const double seconds = blocksAtEnd * double(blockFrames) / sampleRate;
    EXPECT_GT(seconds, 0.9) << "the file holds one second of music";
    idle(20);
    EXPECT_EQ(events.count(ENGINE_MSG_SONG_END), 1);

    load(loopingSong);
    idle(threeSeconds);
    EXPECT_EQ(events.count(ENGINE_MSG_SONG_END), 0);
    EXPECT_GT(Peak(events.blocks, events.blocks.size() - 5), 1000) << "still playing";
}

// A VGM file that writes to a YM2612 its header leaves out crashes the
// music library once played, so the board refuses it, packed or not.
TEST_F(MusicPackEngineTest, MissingOrDamagedFilesFailTheBootCleanly) {
    vornel::testing::VgmOptions fmWithoutClock;
    fmWithoutClock.ym2612Clock = 0;
    struct Case {
        const char* what;
        std::string file;
        std::optional<Bytes> bytes; // none: left out of the archive
        std::string error;
    };
    const Case cases[] = {
        {"missing file", "tune.nsf", std::nullopt, "tune.nsf: NOT FOUND"},
        {"damaged file", "tune.nsf", Bytes(300, 0x5A), "tune.nsf: not a playable music file"},
        {"FM writes without the FM chip", "ends.vgm", vornel::testing::MakeVgm(fmWithoutClock),
         "ends.vgm: not a playable music file (it writes to a YM2612"},
        {"the same, gzipped", "ends.vgm", vornel::testing::GzipBytes(vornel::testing::MakeVgm(fmWithoutClock)),
         "ends.vgm: not a playable music file (it writes to a YM2612"},
    };
    const std::map<std::string, Bytes> intact = files;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        files = intact;
        std::map<std::string, Bytes> archived = files;
        if (test.bytes)
            files[test.file] = archived[test.file] = *test.bytes; // listed with its own CRC
        else
            archived.erase(test.file);
        start(archived);
        load(endingSong);
        ASSERT_FALSE(events.sequence().empty());
        EXPECT_EQ(events.sequence().back(), ENGINE_MSG_ROM_LOAD_FAILED);
        EXPECT_EQ(failureText().rfind(test.error, 0), 0u) << failureText();
        EXPECT_EQ(m1snd_get_info_int(ENGINE_INFO_CURRENT_GAME, 0), -1);
        m1snd_shutdown();
    }
}

TEST_F(MusicPackEngineTest, PackListAddsPackGamesAfterTheShippedOnes) {
    const std::string shipped = "[board 0]\nsystem = Demo\nchip = C\nchannel = A | pulse | 100 | 0\n"
                                "[game demo]\nboard = 0\nrom = d.bin | 16 | 0 | program\n"
                                "song = 0 | d.bin | 0 | end\n";
    WriteText(folder / "m1drivers.ini", shipped);
    // A broken line, a demo game, a repeated set name and a good pack.
    WriteText(folder / "m1packs.ini", "garbage\n[game demo]\nboard = pack\nrom = x.vgm | 9 | 0 | music\n"
                                      "song = 0 | x.vgm | 0 | end\n" +
                                          PackSection(files) +
                                          "[game other]\nboard = 0\nrom = o.bin | 16 | 0 | program\n"
                                          "song = 0 | o.bin | 0 | end\n");
    WriteZip(folder / "fixpack.zip", files);
    m1snd_init(0, &RecordEvent);
    ASSERT_EQ(m1snd_get_info_int(ENGINE_INFO_GAME_COUNT, 0), 2);
    EXPECT_EQ(Text(ENGINE_INFO_SET_NAME, 0), "demo");
    EXPECT_EQ(Text(ENGINE_INFO_SET_NAME, 1), "fixpack");
    m1snd_setoption(ENGINE_OPT_START_SONG, nsfSong);
    m1snd_run(ENGINE_CMD_LOAD_GAME, 1);
    EXPECT_EQ(events.count(ENGINE_MSG_BOOT_COMPLETE), 1);

    // A pack list that is not a list at all leaves the shipped games alone.
    m1snd_shutdown();
    WriteText(folder / "m1packs.ini", std::string("\0\xff[game\n=|||", 12));
    m1snd_init(0, &RecordEvent);
    EXPECT_EQ(m1snd_get_info_int(ENGINE_INFO_GAME_COUNT, 0), 1);
    EXPECT_EQ(Text(ENGINE_INFO_SET_NAME, 0), "demo");
}

} // namespace
