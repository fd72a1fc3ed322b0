#include "catalogue/pack_import/pack_rom_path.h"

#include "catalogue/pack_import/pack_import.h"

#include <QDir>

namespace vornel::packs {

QStringList RomDirsWithPackFolder(const QStringList& romDirs, const QString& programFolder) {
    const QString packFolder = QDir::cleanPath(PackArchiveFolder(programFolder));
    const QDir program(programFolder);
    for (const QString& dir : romDirs)
        if (!dir.isEmpty() && QDir::cleanPath(program.absoluteFilePath(dir)) == packFolder)
            return romDirs;
    // Named from the program folder, so that the setting stays right when the
    // whole folder moves.
    return romDirs + QStringList{program.relativeFilePath(packFolder)};
}

} // namespace vornel::packs
