#pragma once

#include "catalogue/pack_import/pack_import.h"
#include "catalogue/pack_import/pack_reader.h"

#include <functional>
#include <variant>
#include <vector>

namespace vornel::packs {

// Where an import gets its packs from: FindPacks and ReadPack in the
// program, hand-made packs in tests.
struct PackAccess {
    std::function<std::vector<FoundPack>(const QStringList&)> find;
    std::function<std::variant<PackDescription, PackRefusal>(const FoundPack&)> read;
};

// ImportPacks over the given source. Same thread rules as ImportPacks.
ImportSummary ImportPacksFrom(const ImportOptions& options, const PackAccess& source, const ImportProgress& progress);

} // namespace vornel::packs
