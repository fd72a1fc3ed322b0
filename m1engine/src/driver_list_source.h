#pragma once

#include "driver_list.h"

#include <string>

namespace vornel::m1 {

// The driver list the engine reads: M1ENGINE_DRIVER_LIST when set, else
// m1drivers.ini beside the running executable.
std::string DriverListPath();

// The list of imported music packs beside the driver list at `path`:
// m1packs.ini in the same folder.
std::string PackListPath(const std::string& path);

// The driver list at `path` with the pack games of the list at
// PackListPath(path) appended (see AppendPackGames). A missing pack list
// adds nothing; a broken one adds only its good pack games and messages.
DriverList LoadDriverLists(const std::string& path);

// Starts reading the list at DriverListPath() on a worker thread (see
// m1engine_preload.h). A read already under way is kept.
void PreloadDriverList();

// The lists at `path` (see LoadDriverLists): the one PreloadDriverList read, when it read this
// path (waiting for the read to end), else read now. A preloaded list is
// handed out once.
DriverList TakeDriverList(const std::string& path);

} // namespace vornel::m1
