// Feeds arbitrary bytes to the ROM status file reader.
#include "catalogue/rom_status_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vornel::CatalogueState state;
    // The repeated "abc" and the empty name exercise lookups with duplicate and blank set names.
    // GameNo is taken before the push, so it equals the record's index, 0 to 3.
    for (const char* name : {"abc", "def", "abc", ""}) {
        vornel::TROMList record;
        record.RomName = QString::fromUtf8(name);
        record.GameNo = int(state.Catalogue.size());
        state.Catalogue.push_back(record);
    }
    vornel::ApplyRomStatusText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), state);
    // Records the text never mentions are checked too, so their defaults must also lie in range.
    for (const vornel::TROMList& record : state.Catalogue) {
        if (record.PlayCount < 0 || record.PlayCount > 65535 || record.Status < 0 || record.Status > 2)
            std::abort();
    }
    return 0;
}
