#pragma once

#include <QString>
#include <QStringList>

namespace vornel::packs {

// The folder and every folder below it, symlinked ones too, each real
// folder once (a link back up the tree is not followed again), sorted by
// path. Paths are as reached from `root`, '/' separated.
QStringList FoldersBelow(const QString& root);

// The files (not folders) directly in a folder, links to files included,
// sorted by name.
QStringList FilesIn(const QString& folder);

} // namespace vornel::packs
