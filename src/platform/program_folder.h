#pragma once

#include "common/program_folders.h"

#include <QString>

namespace vornel {

// The folder of the running executable, with a trailing "/".
QString ExecutableFolder();

// The program folder: the executable's folder when it is writable (the
// build folder, a copied folder), otherwise `dataHome`/vornel, created and
// seeded from the executable's folder on first use. `dataHome` is the
// user's data folder ($XDG_DATA_HOME, usually ~/.local/share). Call once at
// start-up, before anything reads the program folder.
ProgramFolders ResolveProgramFolders(const QString& executableFolder, const QString& dataHome);

// Copies the shipped content the player reads from its program folder
// (track lists, title file, default mixer file, themes, demo ROM sets) from
// `shipped` into `program`, and creates its ROM and WAV folders. Never
// replaces a file that is there already, so the user's own edits stay.
// Returns false when something could not be created or copied.
bool SeedProgramFolder(const QString& program, const QString& shipped);

} // namespace vornel
