#pragma once

#include <QPoint>

#include <optional>

class QWidget;

namespace vornel {

// Where the window system really has a top-level window's client area, in
// screen coordinates, asked from the X server. Qt takes a placement it asked
// for as done at once; a window manager in the middle of its own move may
// ignore it. Empty where the platform is not X11. GUI thread only.
std::optional<QPoint> RealClientOrigin(const QWidget* window);

// Asks the window manager once more to put the window's client area at
// `origin`, also when Qt believes it is there already. X11 only.
void RequestClientOrigin(const QWidget* window, QPoint origin);

} // namespace vornel
