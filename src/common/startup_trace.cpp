#include "startup_trace.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

namespace vornel {

namespace {

Q_LOGGING_CATEGORY(lcStartup, "vornel.startup", QtWarningMsg)

QElapsedTimer& StartupClock() {
    static QElapsedTimer clock;
    return clock;
}

} // namespace

void StartStartupTrace() {
    StartupClock().start();
}

void MarkStartupStep(const char* step) {
    if (StartupClock().isValid())
        qCDebug(lcStartup, "%s at %.1f ms", step, static_cast<double>(StartupClock().nsecsElapsed()) / 1e6);
}

} // namespace vornel
