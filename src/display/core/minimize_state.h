#pragma once

namespace vornel {

// What the main window must do after the minimise state changed.
struct MinimizeActions {
    bool hideSecondaryWindows = false; // track list and mixer, keeping LIST and MIXING
    bool addTrayIcon = false;
    bool hideMainWindow = false; // leave the taskbar: the tray icon stands for the player
    bool removeTrayIcon = false;
    bool showMainWindow = false;       // shown normal (not minimised), raised and activated
    bool showMainMinimized = false;    // back on the taskbar, still minimised
    bool showSecondaryWindows = false; // those whose LIST / MIXING setting is on
    bool focusMainWindow = false;

    bool operator==(const MinimizeActions&) const = default;
};

// The player's idea of whether it is minimised, fed with what the user asks
// for and with the window system's reports.
//
// Window managers report a minimise or restore late, twice, or for a window
// the program has just hidden: openbox reports a hidden (withdrawn) window as
// no longer minimised, and a window that is being restored can be reported
// minimised once more before the restore reaches the window manager. So a
// report only changes the state where it can mean a new user action: a
// minimise while the player is shown, a restore while it sits minimised on
// the taskbar. A hidden player (in the tray) comes back only when the
// program restores it, and for a short time after that a report of the
// window as minimised is taken as stale: the restore is asked for again.
//
// Plain logic, GUI thread only; lives as long as the main window.
class MinimizeStateMachine {
public:
    enum class State { Shown, OnTaskbar, InTray, Restoring };

    // The user minimised the player (Ctrl+W, the window's minimise button);
    // `toTray`: minimise into the notification area.
    MinimizeActions Minimize(bool toTray);
    // The window system reported the main window as minimised or not.
    MinimizeActions WindowReported(bool minimized, bool toTray);
    // The player is to come back: a tray click, a second start, a desktop's
    // raise request.
    MinimizeActions Restore();
    // The main window became the active window, or the time allowed for the
    // window manager to follow a restore ran out: the restore is complete.
    MinimizeActions RestoreSettled();
    // The tray option was switched off while the player sat in the tray.
    MinimizeActions TrayTurnedOff();

    State CurrentState() const { return state_; }
    // The display draws nothing while this is set.
    bool Minimized() const { return state_ == State::OnTaskbar || state_ == State::InTray; }

    // How often one restore asks the window again before a report of a
    // minimised window is believed.
    static constexpr int kRestoreRetries = 3;

private:
    State state_ = State::Shown;
    int restoreRetriesLeft_ = 0;
};

} // namespace vornel
