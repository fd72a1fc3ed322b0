#pragma once

#include "catalogue/pack_import/pack_description.h"

#include <QStringList>

#include <variant>
#include <vector>

namespace vornel::packs {

// A pack found on disk, with what tells whether it changed since the last
// import (see PackDescription::sourceSize and sourceModified).
struct FoundPack {
    QString sourcePath; // absolute
    PackDescription::Kind kind = PackDescription::Kind::Archive;
    std::int64_t sourceSize = 0;
    std::int64_t sourceModified = 0;
};

// The packs below the given folders (nested folders too), in a stable order:
// every ZIP archive that holds music files; every folder that directly holds
// single-track music files (VGM, VGZ, GYM, SPC), with its playlist; and every
// multi-track music file (NSF, NSFE, GBS, HES, KSS, AY, SAP) that is not in
// such a folder, as a pack of its own.
std::vector<FoundPack> FindPacks(const QStringList& folders);

// Reads one pack found by FindPacks: its files (name, size, CRC32), songs,
// titles and hardware. A pack that cannot be played is refused with its reason.
std::variant<PackDescription, PackRefusal> ReadPack(const FoundPack& pack);

} // namespace vornel::packs
