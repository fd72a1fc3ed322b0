#include "display/window_mover.h"

#include <QWindow>

namespace vornel {

void WindowMover::Begin(QWidget* window, QPoint globalPosition) {
    QWindow* handle = window->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    window_ = window;
    grabOffset_ = globalPosition - window->pos();
}

void WindowMover::Follow(QPoint globalPosition) {
    if (window_)
        window_->move(globalPosition - grabOffset_);
}

void WindowMover::End() {
    window_.clear();
}

} // namespace vornel
