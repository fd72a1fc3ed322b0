#include "catalogue/pack_import/pack_import_source.h"

namespace vornel::packs {

ImportSummary ImportPacks(const ImportOptions& options, const ImportProgress& progress) {
    return ImportPacksFrom(options, PackAccess{FindPacks, ReadPack}, progress);
}

} // namespace vornel::packs
