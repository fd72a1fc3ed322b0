#pragma once

#include <QString>

namespace vornel {

// Where the program's files are, both with a trailing "/". `program` holds
// everything the player reads and writes (settings, lists, mixer files,
// themes, ROM and WAV folders). `shipped` is the executable's own folder
// with the read-only content that came with it (driver list, engine
// library, demo content); it is the program folder too unless the program
// runs from a folder it cannot write to (an installed package).
struct ProgramFolders {
    QString program;
    QString shipped;
};

} // namespace vornel
