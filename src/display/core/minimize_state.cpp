#include "display/core/minimize_state.h"

namespace vornel {

MinimizeActions MinimizeStateMachine::Minimize(bool toTray) {
    if (state_ == State::OnTaskbar || state_ == State::InTray)
        return {};
    MinimizeActions actions;
    actions.hideSecondaryWindows = true;
    if (toTray) {
        state_ = State::InTray;
        actions.addTrayIcon = true;
        actions.hideMainWindow = true;
    } else {
        state_ = State::OnTaskbar;
    }
    return actions;
}

MinimizeActions MinimizeStateMachine::WindowReported(bool minimized, bool toTray) {
    switch (state_) {
    case State::Shown:
        return minimized ? Minimize(toTray) : MinimizeActions{};
    case State::OnTaskbar:
        if (minimized)
            return {};
        state_ = State::Shown;
        return MinimizeActions{.showSecondaryWindows = true, .focusMainWindow = true};
    case State::InTray:
        // The window is hidden: whatever is reported of it is the window
        // manager catching up with the hide.
        return {};
    case State::Restoring:
        if (!minimized)
            return {};
        if (restoreRetriesLeft_ == 0)
            return Minimize(toTray);
        --restoreRetriesLeft_;
        return MinimizeActions{.showMainWindow = true};
    }
    return {};
}

MinimizeActions MinimizeStateMachine::Restore() {
    MinimizeActions actions;
    actions.showMainWindow = true;
    if (state_ == State::Shown)
        return actions;
    actions.removeTrayIcon = state_ == State::InTray;
    actions.showSecondaryWindows = state_ != State::Restoring;
    actions.focusMainWindow = true;
    state_ = State::Restoring;
    restoreRetriesLeft_ = kRestoreRetries;
    return actions;
}

MinimizeActions MinimizeStateMachine::RestoreSettled() {
    if (state_ == State::Restoring)
        state_ = State::Shown;
    return {};
}

MinimizeActions MinimizeStateMachine::TrayTurnedOff() {
    if (state_ != State::InTray)
        return {};
    state_ = State::OnTaskbar;
    return MinimizeActions{.removeTrayIcon = true, .showMainMinimized = true};
}

} // namespace vornel
