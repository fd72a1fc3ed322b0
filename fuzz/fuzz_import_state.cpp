// Feeds arbitrary bytes to the pack import's state file reader: what it
// keeps must name only set names and track lists the import could write,
// and must read back the same after being written again.
#include "catalogue/pack_import/import_state.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vornel::packs;
    const ImportState state =
        ParseImportState(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const auto& [source, pack] : state.packs) {
        if (pack.setName.isEmpty() || pack.setName.contains(u'/') || pack.setName.contains(u'.'))
            std::abort();
        for (auto list = pack.lists.cbegin(); list != pack.lists.cend(); ++list) {
            if (list.key() != TrackListPath(pack.setName, false) && list.key() != TrackListPath(pack.setName, true))
                std::abort();
        }
    }
    if (ParseImportState(ImportStateBytes(state)).packs.size() != state.packs.size())
        std::abort();
    return 0;
}
