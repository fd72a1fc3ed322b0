// Prints how long the built-in engine takes to read a driver list of many
// games, to show that reading stays linear in the size of the list: one it
// makes in memory, or a driver list file.
//
//   bench_driver_list [games, default 100000 | driver list file]
#include "driver_list.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A list like the demo one: three boards, games of three ROM files and
// four songs, every fifth game a clone of the one before.
std::string MakeList(int games) {
    std::string text;
    for (int board = 0; board < 3; ++board) {
        text += "[board " + std::to_string(board) + "]\nsystem = Board\nhardware = PSG\nchip = PSG\n";
        for (int channel = 0; channel < 6; ++channel)
            text += "channel = Ch" + std::to_string(channel) + " | pulse | 100 | 0\n";
    }
    for (int game = 0; game < games; ++game) {
        const std::string set = "g" + std::to_string(game);
        text += "[game " + set + "]\n";
        if (game % 5)
            text += "parent = g" + std::to_string(game - 1) + "\n";
        text += "title = Game " + std::to_string(game) + "\nyear = 1990\nmaker = Maker " + std::to_string(game % 37) +
                "\nboard = " + std::to_string(game % 3) + "\nhighest song = 3\ndefault song = 0\n";
        text += "rom = " + set + "_snd.bin | 4096 | 0x12345678 | program\nrom = " + set +
                "_pcm.bin | 8192 | 0x9abcdef0 | samples\nrom = " + set + "_dat.bin | 1024 | 0 | data\n";
        for (int song = 0; song < 4; ++song)
            text += "song = " + std::to_string(song) + " | " + set + "_snd.bin | " + std::to_string(16 + 32 * song) +
                    " | end\n";
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const char* argument = argc > 1 ? argv[1] : "100000";
    const bool file = std::strspn(argument, "0123456789") != std::strlen(argument);
    const int games = file ? 0 : std::atoi(argument);
    const std::string text = file ? std::string() : MakeList(games);
    const auto start = std::chrono::steady_clock::now();
    const vornel::m1::DriverList list = file ? vornel::m1::LoadDriverList(argument) : vornel::m1::ParseDriverList(text);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("read a driver list of %zu games in %.3f s\n", list.games.size(), elapsed.count());
    return list.messages.empty() ? 0 : 1;
}
