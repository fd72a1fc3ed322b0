#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace vornel {

// The move loop a window moved by the mouse goes through (WindowDocking
// snaps and carries windows in it). GUI thread only.
class MoveLoop {
public:
    virtual ~MoveLoop() = default;
    // Start of a move of `window`; returns its outer rectangle.
    virtual QRect EnterMove(QWidget* window) = 0;
    // One mouse step: `proposed` is the outer rectangle last handed back,
    // moved by the mouse. Moves the window (and what moves with it) and
    // returns the outer rectangle it was moved to.
    virtual QRect MoveStep(QWidget* window, const QRect& proposed) = 0;
};

// Moves a window with the mouse, as if its title bar had been grabbed. The
// program runs the move itself: it follows the mouse until the button is
// released, each step going through the move loop when one is set. GUI
// thread only.
class WindowMover {
public:
    void SetMoveLoop(MoveLoop* loop) { loop_ = loop; }

    // Starts moving `window` for a press at `globalPosition`.
    void Begin(QWidget* window, QPoint globalPosition);
    // Mouse moves and the release while this mover follows the mouse.
    bool Following() const { return window_ != nullptr; }
    void Follow(QPoint globalPosition);
    void End();

private:
    MoveLoop* loop_ = nullptr;
    QPointer<QWidget> window_;
    QPoint lastMouse_;
    QRect handed_; // the outer rectangle last handed back
};

} // namespace vornel
