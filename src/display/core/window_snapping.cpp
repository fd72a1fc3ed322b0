#include "display/core/window_snapping.h"

#include <algorithm>
#include <cstdlib>

namespace vornel {

namespace {

bool Near(int a, int b) {
    return std::abs(a - b) <= SnapDistance;
}

// Moves one edge to `first` when it is near, else to `second` when that is.
void SnapEdgeTo(int& edge, int first, int second) {
    if (Near(edge, first))
        edge = first;
    else if (Near(edge, second))
        edge = second;
}

bool Within(int value, int low, int high) {
    return low <= value && value <= high;
}

bool VerticallyNear(const WindowRect& r, const WindowRect& other) {
    return r.Bottom + SnapDistance >= other.Top && r.Top - SnapDistance <= other.Bottom;
}

bool HorizontallyNear(const WindowRect& r, const WindowRect& other) {
    return r.Right + SnapDistance >= other.Left && r.Left - SnapDistance <= other.Right;
}

bool InGroup(DockRole role, const Attachment& attachment) {
    switch (role) {
    case DockRole::Main:
        return true;
    case DockRole::TrackList:
        return attachment.CarriesList();
    case DockRole::Mixer:
        return attachment.CarriesMixer();
    case DockRole::Other:
        break;
    }
    return false;
}

bool MovesLeftEdge(SizingEdge edge) {
    return edge == SizingEdge::Left || edge == SizingEdge::TopLeft || edge == SizingEdge::BottomLeft;
}

bool MovesRightEdge(SizingEdge edge) {
    return edge == SizingEdge::Right || edge == SizingEdge::TopRight || edge == SizingEdge::BottomRight;
}

bool MovesTopEdge(SizingEdge edge) {
    return edge == SizingEdge::Top || edge == SizingEdge::TopLeft || edge == SizingEdge::TopRight;
}

bool MovesBottomEdge(SizingEdge edge) {
    return edge == SizingEdge::Bottom || edge == SizingEdge::BottomLeft || edge == SizingEdge::BottomRight;
}

} // namespace

void WindowRect::MoveTo(int left, int top) {
    Right += left - Left;
    Bottom += top - Top;
    Left = left;
    Top = top;
}

WindowRect RectAt(int left, int top, int width, int height) {
    return WindowRect{left, top, left + width, top + height};
}

WindowRect RectOf(const QRect& rect) {
    return RectAt(rect.x(), rect.y(), rect.width(), rect.height());
}

bool IsTouching(const WindowRect& a, const WindowRect& b) {
    const bool horizontalEdgeInSpan = Within(a.Left, b.Left, b.Right) || Within(a.Right, b.Left, b.Right);
    if (horizontalEdgeInSpan && (b.Bottom == a.Top || b.Top == a.Bottom))
        return true;
    const bool verticalEdgeInSpan = Within(a.Top, b.Top, b.Bottom) || Within(a.Bottom, b.Top, b.Bottom);
    return verticalEdgeInSpan && (b.Right == a.Left || b.Left == a.Right);
}

bool SnapX(WindowRect& r, const WindowRect& other, bool isWorkArea) {
    if (!VerticallyNear(r, other))
        return false;
    const bool stacked = r.Bottom <= other.Top + SnapDistance || r.Top >= other.Bottom - SnapDistance;
    const bool alignLikeEdges = stacked || isWorkArea;
    if (Near(r.Left, other.Left) && alignLikeEdges) {
        r.MoveTo(other.Left, r.Top);
    } else if (Near(r.Right, other.Right) && alignLikeEdges) {
        r.MoveTo(other.Right - r.Width(), r.Top);
    } else if (Near(r.Left, other.Right)) {
        r.MoveTo(other.Right, r.Top);
    } else if (Near(r.Right, other.Left)) {
        r.MoveTo(other.Left - r.Width(), r.Top);
    } else {
        return false;
    }
    return true;
}

bool SnapY(WindowRect& r, const WindowRect& other, bool isWorkArea) {
    if (!HorizontallyNear(r, other))
        return false;
    // Tops align with a 9-pixel allowance for lying side by side; bottoms
    // only when the windows lie strictly side by side.
    const bool besideForTops =
        r.Right <= other.Left + SnapDistance || r.Left >= other.Right - SnapDistance || isWorkArea;
    const bool besideForBottoms = r.Right <= other.Left || r.Left >= other.Right || isWorkArea;
    if (Near(r.Top, other.Top) && besideForTops) {
        r.MoveTo(r.Left, other.Top);
    } else if (Near(r.Bottom, other.Bottom) && besideForBottoms) {
        r.MoveTo(r.Left, other.Bottom - r.Height());
    } else if (Near(r.Top, other.Bottom)) {
        r.MoveTo(r.Left, other.Bottom);
    } else if (Near(r.Bottom, other.Top)) {
        r.MoveTo(r.Left, other.Top - r.Height());
    } else {
        return false;
    }
    return true;
}

void SnapEdges(WindowRect& c, const WindowRect& other) {
    if (VerticallyNear(c, other)) {
        SnapEdgeTo(c.Left, other.Left, other.Right);
        SnapEdgeTo(c.Right, other.Right, other.Left);
    }
    if (HorizontallyNear(c, other)) {
        SnapEdgeTo(c.Top, other.Top, other.Bottom);
        SnapEdgeTo(c.Bottom, other.Bottom, other.Top);
    }
}

int IndexOfRole(const std::vector<DockWindow>& windows, DockRole role) {
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].role == role)
            return static_cast<int>(i);
    }
    return -1;
}

Attachment DecideAttachment(const std::vector<DockWindow>& windows, bool attachWindow) {
    Attachment attachment;
    const int main = IndexOfRole(windows, DockRole::Main);
    if (!attachWindow || main < 0)
        return attachment;
    const int list = IndexOfRole(windows, DockRole::TrackList);
    const int mixer = IndexOfRole(windows, DockRole::Mixer);
    const bool listVisible = list >= 0 && windows[list].visible;
    const bool mixerVisible = mixer >= 0 && windows[mixer].visible;
    attachment.ListAttached = listVisible && IsTouching(windows[main].rect, windows[list].rect);
    attachment.MixerAttached = mixerVisible && IsTouching(windows[main].rect, windows[mixer].rect);
    if (listVisible && mixerVisible && attachment.ListAttached != attachment.MixerAttached)
        attachment.ListMixerJoined = IsTouching(windows[list].rect, windows[mixer].rect);
    return attachment;
}

void SnapSecondaryWindow(WindowRect& r, const std::vector<DockWindow>& windows, int moving,
                         const WindowRect& workArea) {
    const auto others = [&](auto snap) {
        snap(r, workArea, true);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            if (static_cast<int>(i) != moving && windows[i].visible && snap(r, windows[i].rect, false))
                return;
        }
    };
    others(SnapX);
    others(SnapY);
}

void SnapMainWindow(WindowRect& r, const std::vector<DockWindow>& windows, int moving, const WindowRect& workArea,
                    const Attachment& attachment) {
    const WindowRect& main = windows[moving].rect;
    WindowRect group = main;
    // Windows outside the group are snapped against; members move along and
    // would only hold the main window back.
    std::vector<WindowRect> candidates;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (static_cast<int>(i) == moving || !windows[i].visible)
            continue;
        const WindowRect& rect = windows[i].rect;
        if (InGroup(windows[i].role, attachment)) {
            group = WindowRect{std::min(group.Left, rect.Left), std::min(group.Top, rect.Top),
                               std::max(group.Right, rect.Right), std::max(group.Bottom, rect.Bottom)};
        } else if (!attachment.ListAttached && !attachment.MixerAttached) {
            candidates.push_back(rect);
        } else if (windows[i].role == DockRole::TrackList || windows[i].role == DockRole::Mixer) {
            candidates.push_back(rect);
        }
    }

    if (VerticallyNear(r, workArea)) {
        const int left = workArea.Left + (main.Left - group.Left);
        const int right = workArea.Right - (group.Right - main.Right);
        if (Near(r.Left, left))
            r.MoveTo(left, r.Top);
        else if (Near(r.Right, right))
            r.MoveTo(right - r.Width(), r.Top);
    }
    for (const WindowRect& other : candidates) {
        if (SnapX(r, other, false))
            break;
    }
    if (HorizontallyNear(r, workArea)) {
        const int top = workArea.Top + (main.Top - group.Top);
        const int bottom = workArea.Bottom - (group.Bottom - main.Bottom);
        if (Near(r.Top, top))
            r.MoveTo(r.Left, top);
        else if (Near(r.Bottom, bottom))
            r.MoveTo(r.Left, bottom - r.Height());
    }
    for (const WindowRect& other : candidates) {
        if (SnapY(r, other, false))
            break;
    }
}

WindowRect SnapSizing(const WindowRect& proposed, SizingEdge edge, const std::vector<DockWindow>& windows, int sizing,
                      const WindowRect& workArea) {
    WindowRect snapped = proposed;
    SnapEdges(snapped, workArea);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (static_cast<int>(i) != sizing && windows[i].visible)
            SnapEdges(snapped, windows[i].rect);
    }
    WindowRect result = proposed;
    if (MovesLeftEdge(edge))
        result.Left = snapped.Left;
    if (MovesRightEdge(edge))
        result.Right = snapped.Right;
    if (MovesTopEdge(edge))
        result.Top = snapped.Top;
    if (MovesBottomEdge(edge))
        result.Bottom = snapped.Bottom;
    return result;
}

} // namespace vornel
