#pragma once

#include <QString>
#include <QStringList>

namespace vornel::packs {

// ROM_PATH with the import's archive folder: `romDirs` as they are when an
// entry already names that folder (relative entries count from the program
// folder), else with the folder added at the end, relative to the program
// folder. Pure function.
QStringList RomDirsWithPackFolder(const QStringList& romDirs, const QString& programFolder);

} // namespace vornel::packs
