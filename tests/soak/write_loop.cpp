// The writer side of the kill tests: writes one of the program's files over
// and over with the program's own writer, alternating between versions,
// until it is killed.
//
//   write_loop settings|mixer|romstatus <folder>
//   write_loop wav <folder> <driver list> <rom folder>
//
// Prints "ready" once the first version is complete on the disk.
#include "app/settings_file.h"
#include "catalogue/catalogue.h"
#include "catalogue/rom_status_file.h"
#include "mixer/mixer_files.h"
#include "soak/write_versions.h"

#include <m1snd.h>

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using namespace vornel;
using namespace vornel::soak;

void Ready() {
    std::printf("ready\n");
    std::fflush(stdout);
}

[[noreturn]] void WriteSettingsForever(const QString& folder) {
    for (long round = 0;; ++round) {
        if (!WriteSettings(folder, SettingsVersion(int(round % 2))))
            std::exit(3);
        if (round == 0)
            Ready();
    }
}

[[noreturn]] void WriteMixerForever(const QString& folder) {
    for (long round = 0;; ++round) {
        if (!SaveMixerFile(folder, kMixerSet, MixerVersion(int(round % MixerVersions))))
            std::exit(3);
        if (round == 0)
            Ready();
    }
}

[[noreturn]] void WriteRomStatusForever(const QString& folder) {
    CatalogueState versions[2] = {RomStatusVersion(0), RomStatusVersion(1)};
    for (long round = 0;; ++round) {
        if (!SaveRomStatus(versions[round % 2], folder))
            std::exit(3);
        if (round == 0)
            Ready();
    }
}

// The engine's recording: a demo game plays with WAV logging on, a new
// song (and file) every five idle calls. Each call renders 0.1 s of sound
// and rests 10 ms: ten times as fast as the sound plays, within what the
// recorder lets wait for the disk.
std::string gWavFolder;
std::string gRomFolder;
int gSong = 0;

int Answer(void*, int message, void* data, int) {
    char* text = static_cast<char*>(data);
    switch (message & 0xFF) {
    case ENGINE_MSG_ROM_REQUEST: {
        const std::string path = gRomFolder + "/" + text;
        std::snprintf(text, M1SND_PATH_BUFFER_SIZE, "%s", path.c_str());
        m1snd_set_info_str(ENGINE_SET_ROM_PATH, text, 0, 0, 0);
        return 1;
    }
    case ENGINE_MSG_WAV_NAME_REQUEST: {
        const std::string path = gWavFolder + "/song-" + std::to_string(gSong) + ".wav";
        std::snprintf(text, M1SND_PATH_BUFFER_SIZE, "%s", path.c_str());
        m1snd_set_info_str(ENGINE_SET_WAV_PATH, text, 0, 0, 0);
        return 0;
    }
    case ENGINE_MSG_ROM_LOAD_FAILED:
        std::exit(4);
    default:
        return 0;
    }
}

[[noreturn]] void RecordForever(const char* folder, const char* driverList, const char* romFolder) {
    gWavFolder = folder;
    gRomFolder = romFolder;
    setenv("M1ENGINE_DRIVER_LIST", driverList, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    m1snd_setoption(ENGINE_OPT_SAMPLE_RATE, 44100);
    m1snd_setoption(ENGINE_OPT_IDLE_FIXED_BLOCKS, 40);
    m1snd_setoption(ENGINE_OPT_WAV_LOGGING, 1);
    m1snd_setoption(ENGINE_OPT_START_SONG, 0);
    m1snd_init(0, &Answer);
    m1snd_run(ENGINE_CMD_LOAD_GAME, 0); // the first song's file starts here
    for (long round = 1;; ++round) {
        m1snd_run(ENGINE_CMD_IDLE, 0);
        if (round == 1)
            Ready();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (round % 5 == 0) {
            gSong = (gSong + 1) % m1snd_get_info_int(ENGINE_INFO_SONG_MAX, 0);
            m1snd_run(ENGINE_CMD_PLAY_SONG, gSong);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3) {
        const std::string kind = argv[1];
        const QString folder = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
        if (kind == "settings")
            WriteSettingsForever(folder);
        if (kind == "mixer")
            WriteMixerForever(folder);
        if (kind == "romstatus")
            WriteRomStatusForever(folder);
        if (kind == "wav" && argc == 5)
            RecordForever(argv[2], argv[3], argv[4]);
    }
    std::fprintf(stderr, "usage: write_loop settings|mixer|romstatus <folder> | wav <folder> <list> <roms>\n");
    return 2;
}
