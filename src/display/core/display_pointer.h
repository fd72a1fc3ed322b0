#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

#include <optional>

namespace vornel {

// The mouse rules of the display: what a press, a move and a release of the
// left button do at a point. Each table is tested in its order and the first
// row that applies decides. Pure functions; GUI thread only like the display.

// What the display knows about its lines and the player for these rules.
struct PointerContext {
    bool line1Long = false; // line 1's text is wider than its box
    bool line2Long = false;
    bool line1Dragging = false;
    bool line2Dragging = false;
    bool listLoaded = false;
};

enum class DisplayPress {
    BeginDragLine2, // a press on line 2 (a drag begins only on a long text)
    BeginDragLine1,
    OnRelease,  // indicators, digit row and meters act on release
    MoveWindow, // anywhere else: the window moves with the mouse
};
DisplayPress PressAt(QPoint point);

// Mouse move without a drag in progress: the cursor and the hint.
struct DisplayHover {
    bool changes = true; // false: leave cursor and hint as they are
    Qt::CursorShape cursor = Qt::ArrowCursor;
    // The new hint (hints on), an empty one (hint cleared, hints off), or
    // none: the hint stays as it is.
    std::optional<QString> hint = QString();
};
DisplayHover HoverAt(QPoint point, const PointerContext& context);

enum class DisplayRelease {
    None,
    EndDragLine2,
    EndDragLine1,
    ToggleNormalize,
    ToggleListMode,
    ToggleAutoMove,
    ToggleHexadecimal,
    TogglePeaks,
};
DisplayRelease ReleaseAt(QPoint point, const PointerContext& context);

} // namespace vornel
