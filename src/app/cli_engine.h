#pragma once

#include "engine/engine_library.h"

#include <QString>

namespace vornel {

// The engine of a program folder, started for vornel-cli's queries (no game
// is loaded, no event is expected) and shut down again when this goes.
class CliEngine {
public:
    explicit CliEngine(const ProgramFolders& folders);
    ~CliEngine();
    CliEngine(const CliEngine&) = delete;
    CliEngine& operator=(const CliEngine&) = delete;

    // False when no complete engine could be found; a message is on stderr.
    bool started() const { return started_; }
    const EngineApi& api() const { return library_.api(); }

private:
    EngineLibrary library_;
    bool started_ = false;
};

} // namespace vornel
