#pragma once

#include "display/core/window_snapping.h"

#include <QPoint>

#include <vector>

namespace vornel {

// The state of one move of a player window, as the window system's move
// loop reports it: the start of the move, one proposed rectangle per mouse
// step (answered with the snapped rectangle), and for the main window the
// windows it carries. Pure logic; the caller moves the windows. GUI thread
// only, like its caller; one lives as long as the windows.
class DockingLoop {
public:
    // Start of a move of windows[moving] (OnEnterMove). For the main window
    // the attachment is decided here, from the exact positions.
    void EnterMove(const std::vector<DockWindow>& windows, int moving, bool attachWindow);

    // One move step (OnMoving): `proposed` is where the window system would
    // put the window, the rectangle last handed back moved by the mouse.
    // Returns the snapped rectangle to move the window to.
    WindowRect Moving(const std::vector<DockWindow>& windows, int moving, const WindowRect& proposed,
                      const WindowRect& workArea);

    // After the main window has moved to `mainNow` (OnMoved): how far the
    // attached windows move with it.
    QPoint CarryDelta(const WindowRect& mainNow) const;

    const Attachment& attachment() const { return attachment_; }

private:
    // Unsnapped position (where the window would be if it simply followed
    // the mouse) and the position last handed back.
    int MoveX = 0;
    int MoveY = 0;
    int LastX = 0;
    int LastY = 0;
    // The main window's position before the current step.
    int PrevLeft = 0;
    int PrevTop = 0;
    Attachment attachment_;
};

} // namespace vornel
