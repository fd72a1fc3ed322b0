#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

namespace vornel {

// Moves a window with the mouse, as if its title bar had been grabbed: the
// window system's own move (so its snapping and the window's move events
// apply), or, where the window system offers none, by following the mouse
// until the button is released. GUI thread only.
class WindowMover {
public:
    // Starts moving `window` for a press at `globalPosition`.
    void Begin(QWidget* window, QPoint globalPosition);
    // Mouse moves and the release while this mover follows the mouse.
    bool Following() const { return window_ != nullptr; }
    void Follow(QPoint globalPosition);
    void End();

private:
    QPointer<QWidget> window_;
    QPoint grabOffset_;
};

} // namespace vornel
