// Fuzzes the reader of per-game mixer files: any bytes give entries with a
// volume of -1..255, and writing those entries back reads back the same.
#include "mixer/mixer_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vornel;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<TMixer> entries = ParseMixerFile(bytes, 0);

    // As channels of a game: a saved volume always differs from a default of
    // 300; a missing one means the default volume.
    QList<TMixer> channels;
    QList<TMixer> expected;
    for (const TMixer& entry : entries) {
        if (entry.Volume < -1 || entry.Volume > 255)
            std::abort();
        if (channels.size() == 16)
            break;
        TMixer channel = entry;
        channel.DefVolume = entry.Volume == -1 ? 100 : 300;
        channel.Volume = entry.Volume == -1 ? 100 : entry.Volume;
        channels.append(channel);
        if (entry.Volume != -1 || !entry.Enabled)
            expected.append(entry);
    }
    const QList<TMixer> again = ParseMixerFile(MixerFileBytes(QStringLiteral("fuzz"), channels), 0);
    if (again.size() != expected.size())
        std::abort();
    for (qsizetype i = 0; i < again.size(); ++i) {
        if (again[i].Number != expected[i].Number || again[i].Channel != expected[i].Channel ||
            again[i].Volume != expected[i].Volume || again[i].Enabled != expected[i].Enabled)
            std::abort();
    }
    return 0;
}
