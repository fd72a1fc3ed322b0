#pragma once

#include "driver_list.h"

#include <string>

namespace vornel::m1 {

// The driver list the engine reads: M1ENGINE_DRIVER_LIST when set, else
// m1drivers.ini beside the running executable.
std::string DriverListPath();

// Starts reading the list at DriverListPath() on a worker thread (see
// m1engine_preload.h). A read already under way is kept.
void PreloadDriverList();

// The list at `path`: the one PreloadDriverList read, when it read this
// path (waiting for the read to end), else read now. A preloaded list is
// handed out once.
DriverList TakeDriverList(const std::string& path);

} // namespace vornel::m1
