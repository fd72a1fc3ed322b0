#pragma once

#include <QSet>
#include <QString>

namespace vornel {

// What a folder holds, read in one pass over its directory: for look-ups of
// many names (every game's track list, every game's archive) without asking
// the file system once per name. A missing or unreadable folder holds
// nothing. Any thread.

// Names of the entries that exist (a broken symbolic link does not).
QSet<QString> EntryNamesIn(const QString& folder);

// Names of the entries that are files, or links to files.
QSet<QString> FileNamesIn(const QString& folder);

} // namespace vornel
