#pragma once

#include "common/settings.h"
#include "engine/engine_api.h"

#include <QThread>

#include <atomic>
#include <functional>

namespace vornel {

// Sets the engine's options and starts it, in the order the engine expects:
// options 4, volume, sample rate, 0, WAV logging, 5, stereo mix, then init
// with the event handler, then the normalisation-gain option.
void ConfigureAndStartEngine(const EngineApi& engine, const Settings& settings, m1snd_event_handler handler);

// What the shutdown sequence works on. GUI thread only.
struct ShutdownContext {
    const EngineApi& engine;
    std::atomic<bool>& enginePumpOn;
    QThread* idleThread;         // may be null when it never started
    const bool& idleThreadAlive; // cleared by the thread's termination notice
    bool bootPending;
    std::function<void()> saveMixerFile;
    std::function<void()> writeSettings;
    std::function<void()> processPendingMessages;
};

// The orderly shutdown: pause the engine, stop the pump, ask the idle thread
// to end, save the loaded game's mixer file unless a boot is pending, write
// the settings, wait (processing messages) until the idle thread's
// termination notice has arrived, then shut the engine down.
void RunShutdownSequence(const ShutdownContext& context);

} // namespace vornel
