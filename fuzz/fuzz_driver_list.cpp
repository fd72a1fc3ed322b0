// Feeds arbitrary text to the built-in engine as its driver list, then boots
// every game of what it read (through the engine's C interface) against ZIP
// archives made to fit the list, and renders a little of each song.
#include "driver_list.h"
#include "sound_program.h"

#include <m1snd.h>

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace vornel::m1;
namespace fs = std::filesystem;

// Bounds that keep one run short.
constexpr std::size_t maximumGames = 6;
// WriteArchive compares this with the sum of the listed sizes before it allocates any ROM, so a
// list naming huge files costs no memory.
constexpr std::uint32_t maximumSetBytes = 256 * 1024;

// The process id keeps fuzzing processes that run side by side out of each other's archives.
fs::path Folder() {
    static const fs::path folder = fs::temp_directory_path() / ("fuzz_driver_list_" + std::to_string(getpid()));
    return folder;
}

// On a ROM request the buffer holds a file name on entry and, if that file exists in Folder(), its
// full path on return.
int Answer(void*, int message, void* data, int) {
    if ((message & 0xFF) != ENGINE_MSG_ROM_REQUEST)
        return 0;
    char* name = static_cast<char*>(data);
    const fs::path path = Folder() / name;
    const bool found = fs::exists(path);
    if (found)
        std::snprintf(name, M1SND_PATH_BUFFER_SIZE, "%s", path.c_str());
    m1snd_set_info_str(ENGINE_SET_ROM_PATH, name, 0, 0, 0);
    return found ? 1 : 0;
}

// A program ROM with a short song at every offset the list gives for it.
std::vector<std::uint8_t> ProgramFor(const GameInfo& game, int romIndex, std::uint32_t size) {
    // Bytes no song covers stay zero, and a ROM too small for the header is returned as zeros
    // alone.
    std::vector<std::uint8_t> rom(size, 0);
    if (size < format::programHeaderSize)
        return rom;
    std::memcpy(rom.data(), "KPSG", std::min<std::size_t>(4, size));
    rom[4] = 1;
    for (const SongInfo& song : game.songs) {
        if (song.rom != romIndex)
            continue;
        SongData data;
        data.loops = song.loops;
        data.tempo = 600;
        data.channels.push_back({60, 2, format::volume, 9, format::rest, 1, song.loops ? format::loop : format::end});
        const std::vector<std::uint8_t> bytes = BuildSong(data);
        // A song that would pass the end is left out: 20 bytes at offset 90 of a 100-byte ROM
        // would need 110.
        if (std::size_t{song.offset} + bytes.size() <= size)
            std::memcpy(rom.data() + song.offset, bytes.data(), bytes.size());
    }
    // The checksum covers the song bytes, so it is taken after they are all in place. Length and
    // checksum are stored low byte first: a length of 0x1234 becomes 34 12 00 00.
    const auto length = size - format::programHeaderSize;
    const std::uint32_t crc = Crc32(rom.data() + format::programHeaderSize, length);
    for (int i = 0; i < 4; ++i) {
        rom[8 + i] = static_cast<std::uint8_t>(length >> (8 * i));
        rom[12 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    return rom;
}

std::vector<std::uint8_t> RomFor(const GameInfo& game, int index) {
    const RomFileInfo& rom = game.roms[static_cast<std::size_t>(index)];
    switch (rom.role) {
    case RomRole::Program:
        return ProgramFor(game, index, rom.size);
    case RomRole::Samples: {
        // The tone takes half the ROM's size. Its values run 0, 37, 74, 111, 20 and so on; the
        // mask keeps them within 0..127, which fits a signed byte.
        std::vector<std::int8_t> tone(rom.size / 2);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<std::int8_t>((i * 37) & 0x7F);
        return BuildSamples({tone}, rom.size);
    }
    case RomRole::Data:
    case RomRole::Music: // no music file: a pack's boot must fail cleanly
        break;
    }
    return std::vector<std::uint8_t>(rom.size, 0x5A);
}

// Writes the game's archive with every file it lists; false when the set is
// too large for a short run.
bool WriteArchive(const GameInfo& game) {
    // The sum has 64 bits because two sizes of 0x80000000 would wrap to zero in 32 and pass the
    // limit.
    std::uint64_t total = 0;
    for (const RomFileInfo& rom : game.roms)
        total += rom.size;
    if (total > maximumSetBytes)
        return false;
    int error = 0;
    zip_t* archive = zip_open((Folder() / (game.setName + ".zip")).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    // libzip does not copy these buffers and reads them only in zip_close, so they must live until
    // then.
    std::vector<std::vector<std::uint8_t>> contents;
    contents.reserve(game.roms.size());
    for (std::size_t i = 0; i < game.roms.size(); ++i) {
        contents.push_back(RomFor(game, static_cast<int>(i)));
        zip_source_t* source = zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
        // A successful add hands the source to the archive; after a failed one it is still ours to
        // free. A repeated file name replaces the earlier entry.
        if (!source || zip_file_add(archive, game.roms[i].name.c_str(), source, ZIP_FL_OVERWRITE) < 0)
            zip_source_free(source);
    }
    // A failed close leaves the archive open, so it has to be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

} // namespace

// The text is parsed here to learn which archives to make, and the engine gets the same text as a
// file. A game's index in this list serves as its number in the engine.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DriverList list = ParseDriverList(text);
    fs::create_directories(Folder());
    const fs::path listPath = Folder() / "m1drivers.ini";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine starts.
    std::ofstream(listPath, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
    setenv("M1ENGINE_DRIVER_LIST", listPath.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1); // the silent output

    m1snd_setoption(ENGINE_OPT_SAMPLE_RATE, 8000);
    m1snd_setoption(ENGINE_OPT_NORMALIZE, 1);
    m1snd_setoption(ENGINE_OPT_IDLE_FIXED_BLOCKS, 8);
    m1snd_init(0, &Answer);
    // Games skipped for their size count towards the limit too.
    for (std::size_t game = 0; game < list.games.size() && game < maximumGames; ++game) {
        if (!WriteArchive(list.games[game]))
            continue;
        m1snd_setoption(ENGINE_OPT_START_SONG, -1);
        m1snd_run(ENGINE_CMD_LOAD_GAME, static_cast<int>(game));
        m1snd_run(ENGINE_CMD_IDLE, 0);
        const int highest = m1snd_get_info_int(ENGINE_INFO_SONG_MAX, 0);
        // With a highest song of 3 this plays 3, then 4, which is past the range, then 0, so a
        // valid song follows the invalid request.
        for (int song : {highest, highest + 1, 0}) {
            m1snd_run(ENGINE_CMD_PLAY_SONG, song);
            m1snd_run(ENGINE_CMD_IDLE, 0);
        }
    }
    m1snd_shutdown();
    // Emptying the folder keeps one input's archives from answering the next input's ROM requests.
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder()))
        fs::remove(entry.path());
    return 0;
}
