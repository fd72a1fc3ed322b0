#include "display/core/docking_loop.h"

namespace vornel {

void DockingLoop::EnterMove(const std::vector<DockWindow>& windows, int moving, bool attachWindow) {
    const WindowRect& rect = windows[moving].rect;
    MoveX = LastX = rect.Left;
    MoveY = LastY = rect.Top;
    if (windows[moving].role == DockRole::Main) {
        PrevLeft = rect.Left;
        PrevTop = rect.Top;
        attachment_ = DecideAttachment(windows, attachWindow);
    }
}

WindowRect DockingLoop::Moving(const std::vector<DockWindow>& windows, int moving, const WindowRect& proposed,
                               const WindowRect& workArea) {
    const bool main = windows[moving].role == DockRole::Main;
    if (main) {
        PrevLeft = windows[moving].rect.Left;
        PrevTop = windows[moving].rect.Top;
    }
    // The unsnapped position follows the mouse, whatever was snapped before.
    MoveX += proposed.Left - LastX;
    MoveY += proposed.Top - LastY;
    WindowRect r = RectAt(MoveX, MoveY, proposed.Width(), proposed.Height());
    if (main)
        SnapMainWindow(r, windows, moving, workArea, attachment_);
    else
        SnapSecondaryWindow(r, windows, moving, workArea);
    LastX = r.Left;
    LastY = r.Top;
    return r;
}

QPoint DockingLoop::CarryDelta(const WindowRect& mainNow) const {
    return QPoint(mainNow.Left - PrevLeft, mainNow.Top - PrevTop);
}

} // namespace vornel
