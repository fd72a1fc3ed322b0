// Prints the real-time factor of the built-in engine's rendering: seconds of
// audio rendered per second of CPU time, for a song of the 18-channel board
// at 48 kHz, through the idle pump with its audio-block events.
//
//   bench_engine [seconds of audio, default 120]
#include <m1snd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

constexpr int sampleRate = 48000;
constexpr int orbitTwinGame = 4; // dragnlr: three chips, 18 channels

long long renderedFrames = 0;

int Answer(void*, int message, void* data, int count) {
    if ((message & 0xFF) == ENGINE_MSG_AUDIO_BLOCK)
        renderedFrames += count;
    if ((message & 0xFF) == ENGINE_MSG_ROM_REQUEST) {
        char* text = static_cast<char*>(data);
        const std::filesystem::path path = std::filesystem::path(VORNEL_PROGRAM_FOLDER) / "roms" / text;
        const bool found = std::filesystem::exists(path);
        if (found)
            std::snprintf(text, M1SND_PATH_BUFFER_SIZE, "%s", path.c_str());
        m1snd_set_info_str(ENGINE_SET_ROM_PATH, text, 0, 0, 0);
        return found ? 1 : 0;
    }
    return 0;
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 120.0;
    setenv("M1ENGINE_DRIVER_LIST", VORNEL_PROGRAM_FOLDER "/m1drivers.ini", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    m1snd_setoption(ENGINE_OPT_SAMPLE_RATE, sampleRate);
    m1snd_setoption(ENGINE_OPT_START_SONG, 0);
    m1snd_setoption(ENGINE_OPT_NORMALIZE, 1);
    m1snd_init(0, &Answer);
    m1snd_run(ENGINE_CMD_LOAD_GAME, orbitTwinGame);
    if (m1snd_get_info_int(ENGINE_INFO_CURRENT_GAME, 0) != orbitTwinGame) {
        std::fprintf(stderr, "cannot load the 18-channel demo game; build vornel_demo_roms first\n");
        return 1;
    }
    // Render in idle calls of one second each (400 blocks of 2.5 ms); the
    // song (a looping one) keeps every channel busy.
    const int blocksPerCall = 400;
    const int calls = static_cast<int>(seconds) > 0 ? static_cast<int>(seconds) : 1;
    m1snd_setoption(ENGINE_OPT_IDLE_FIXED_BLOCKS, blocksPerCall);
    const double start = CpuSeconds();
    for (int call = 0; call < calls; ++call)
        m1snd_run(ENGINE_CMD_IDLE, 0);
    const double cpu = CpuSeconds() - start;
    m1snd_shutdown();

    const double audio = static_cast<double>(renderedFrames) / sampleRate;
    std::printf("rendered %.1f s of 18-channel audio at %d Hz in %.3f s of CPU\n", audio, sampleRate, cpu);
    std::printf("real-time factor: %.0f (%.3f %% of one core)\n", audio / cpu, 100.0 * cpu / audio);
    return 0;
}
