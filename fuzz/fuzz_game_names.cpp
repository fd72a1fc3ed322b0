// Feeds arbitrary bytes to the localized title reader, half of the time
// behind a byte-order mark so that the line rules are reached.
#include "catalogue/game_names.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const vornel::RomCatalogue games = [] {
        vornel::RomCatalogue list;
        for (const char* name : {"abc", "def", "starhawk", ""}) {
            vornel::TROMList record;
            record.RomName = QString::fromUtf8(name);
            record.GameNo = int(list.size());
            list.push_back(record);
        }
        return list;
    }();
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (size > 0 && (data[0] & 1))
        bytes.prepend("\xEF\xBB\xBF");
    vornel::RomCatalogue catalogue = games;
    vornel::ApplyGameNames(bytes, catalogue);

    QStringList fields;
    vornel::SplitTabs(QString::fromUtf8(bytes), fields);
    return 0;
}
