// Feeds arbitrary text to the built-in engine's driver list reader.
#include "driver_list.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vornel::m1::DriverList list =
        vornel::m1::ParseDriverList(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& game : list.games)
        (void)list.board(game.board);
    return 0;
}
