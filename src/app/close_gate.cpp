#include "app/close_gate.h"

#include <utility>

namespace vornel {

CloseGate::CloseGate(std::function<bool()> busy, std::function<void()> runClose)
    : busy_(std::move(busy)), runClose_(std::move(runClose)) {}

bool CloseGate::Request() {
    if (closed_)
        return true;
    if (busy_()) {
        pending_ = true;
        return false;
    }
    Close();
    return true;
}

void CloseGate::RunPending() {
    if (pending_ && !closed_ && !busy_())
        Close();
}

void CloseGate::Close() {
    pending_ = false;
    closed_ = true;
    runClose_();
}

} // namespace vornel
