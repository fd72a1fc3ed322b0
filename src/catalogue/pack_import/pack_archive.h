#pragma once

#include "catalogue/pack_import/pack_description.h"

#include <QString>

namespace vornel::packs {

// Makes the archive the engine loads a pack from, at `archivePath`
// (packs/<set>.zip): for an archive pack a symbolic link to the user's
// archive, for a folder or a single file an uncompressed archive of its
// music files under the names of RomFileNames. The user's files are only
// read. The old archive or link at that path is replaced atomically.
// Returns an error text, empty when it was made. Any thread.
QString WritePackArchive(const PackDescription& pack, const QString& archivePath);

} // namespace vornel::packs
