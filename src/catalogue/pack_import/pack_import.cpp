#include "catalogue/pack_import/pack_import.h"

namespace vornel::packs {

QString PackArchiveFolder(const QString& programFolder) {
    return programFolder + QStringLiteral("packs");
}

} // namespace vornel::packs
