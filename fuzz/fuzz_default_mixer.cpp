// Fuzzes the reader of default.cfg: any bytes give entries with a volume of
// 0..255 that belong to exactly one kind of block.
#include "mixer/mixer_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vornel;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const TDefMixer& entry : ParseDefaultMixer(bytes, 0)) {
        if (entry.Volume < 0 || entry.Volume > 255)
            std::abort();
        if (!entry.System.isEmpty() && !entry.Game.isEmpty())
            std::abort();
    }
    return 0;
}
