#pragma once

#include "catalogue/pack_import/pack_description.h"

#include <QStringList>

#include <variant>

namespace vornel::packs {

// The packs below the given folders (nested folders too), in a stable order:
// every ZIP archive that holds music files; every folder that directly holds
// single-track music files (VGM, VGZ, GYM, SPC), with its playlist; and every
// multi-track music file (NSF, NSFE, GBS, HES, KSS, AY, SAP) that is not in
// such a folder, as a pack of its own.
QStringList FindPacks(const QStringList& folders);

// Reads one pack found by FindPacks: its files (name, size, CRC32), songs,
// titles and hardware. A pack that cannot be played is refused with its reason.
std::variant<PackDescription, PackRefusal> ReadPack(const QString& sourcePath);

} // namespace vornel::packs
