#include "app/idle_thread.h"

namespace vornel {

TIdleThread::TIdleThread(const EngineApi& engine, const std::atomic<bool>& enginePumpOn, QObject* parent)
    : QThread(parent), engine_(engine), enginePumpOn_(enginePumpOn) {}

void TIdleThread::run() {
    while (!isInterruptionRequested()) {
        if (enginePumpOn_.load(std::memory_order_relaxed)) {
            engine_.run(ENGINE_CMD_IDLE, 0);
            msleep(25);
        } else {
            msleep(20);
        }
    }
}

} // namespace vornel
