#include "app/lifecycle.h"

namespace vornel {

void ConfigureAndStartEngine(const EngineApi& engine, const Settings& settings, m1snd_event_handler handler) {
    engine.setoption(ENGINE_OPT_4, 14);
    engine.setoption(ENGINE_OPT_VOLUME, 100);
    engine.setoption(ENGINE_OPT_SAMPLE_RATE, settings.SAMPLE_RATE);
    engine.setoption(ENGINE_OPT_0, 0);
    engine.setoption(ENGINE_OPT_WAV_LOGGING, 0);
    engine.setoption(ENGINE_OPT_5, 0);
    engine.setoption(ENGINE_OPT_STEREO_MIX, settings.STEREO_MIX);
    engine.init(0, handler);
    engine.setoption(ENGINE_OPT_KEEP_NORMALIZE_GAIN, settings.RESET_NORMALIZE ? 0 : 1);
}

void RunShutdownSequence(const ShutdownContext& context) {
    context.engine.run(ENGINE_CMD_PAUSE, 0);
    context.enginePumpOn.store(false);
    if (context.idleThread)
        context.idleThread->requestInterruption();
    if (!context.bootPending && context.saveMixerFile)
        context.saveMixerFile();
    if (context.writeSettings)
        context.writeSettings();
    if (context.idleThread)
        context.idleThread->wait();
    context.engine.shutdown();
}

} // namespace vornel
