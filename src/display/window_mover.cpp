/*
 * Turns mouse positions into window moves: Follow shifts the rectangle handed back by the previous
 * step, not the unsnapped one it proposed, so snapping done by the loop carries into later steps.
 */
#include "display/window_mover.h"

namespace vornel {

void WindowMover::Begin(QWidget* window, QPoint globalPosition) {
    window_ = window;
    lastMouse_ = globalPosition;
    handed_ = loop_ ? loop_->EnterMove(window) : window->frameGeometry();
}

void WindowMover::Follow(QPoint globalPosition) {
    if (!window_)
        return;
    const QRect proposed = handed_.translated(globalPosition - lastMouse_);
    lastMouse_ = globalPosition;
    if (loop_) {
        handed_ = loop_->MoveStep(window_, proposed);
    } else {
        window_->move(proposed.topLeft());
        handed_ = proposed;
    }
}

void WindowMover::End() {
    window_.clear();
}

} // namespace vornel
