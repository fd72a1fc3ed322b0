#pragma once

#include <QRect>

#include <vector>

namespace vornel {

// An outer window rectangle in screen pixels. Right and Bottom lie just past
// the window: Right = Left + width, Bottom = Top + height.
struct WindowRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    // Moves the rectangle, keeping its size.
    void MoveTo(int left, int top);
    void MoveBy(int dx, int dy) { MoveTo(Left + dx, Top + dy); }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }

    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

WindowRect RectAt(int left, int top, int width, int height);
WindowRect RectOf(const QRect& rect);

// A gap or misalignment of this many pixels or less snaps.
inline constexpr int SnapDistance = 9;

// Whether two windows touch edge to edge: an edge of one lies exactly on an
// edge of the other and they overlap (or meet) along it.
bool IsTouching(const WindowRect& a, const WindowRect& b);

// Moves `r` horizontally (its size kept) so that its edges line up with or
// meet those of `other` when they come within SnapDistance; alignment of
// like edges (left with left, right with right) needs the windows to lie
// above or below each other, except against the work area. Returns whether
// a rule applied (the rectangle then sits on its snapped place).
bool SnapX(WindowRect& r, const WindowRect& other, bool isWorkArea);
// The same vertically.
bool SnapY(WindowRect& r, const WindowRect& other, bool isWorkArea);
// Moves single edges of `c` (its size changes) onto the edges of `other`
// that lie within SnapDistance.
void SnapEdges(WindowRect& c, const WindowRect& other);

// The edges a resize drags.
enum class SizingEdge { Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

// Which player window a rectangle belongs to; Other stands for the dialogs.
enum class DockRole { Main, TrackList, Mixer, Other };

// One of the program's windows, in the order the windows were created.
struct DockWindow {
    DockRole role = DockRole::Other;
    WindowRect rect;
    bool visible = false;
};

// Which secondary windows move with the main window during one move of it.
struct Attachment {
    bool ListAttached = false;
    bool MixerAttached = false;
    bool ListMixerJoined = false; // the one attached window carries the other

    bool CarriesList() const { return ListAttached || ListMixerJoined; }
    bool CarriesMixer() const { return MixerAttached || ListMixerJoined; }
};

// The attachment decided at the start of a move of the main window, from
// the windows' exact positions. Nothing is attached with ATTACH_WINDOW off.
Attachment DecideAttachment(const std::vector<DockWindow>& windows, bool attachWindow);

// Snaps `r`, the proposed rectangle of the track list or mixer window
// windows[moving], to the work area and then to the other visible windows.
void SnapSecondaryWindow(WindowRect& r, const std::vector<DockWindow>& windows, int moving, const WindowRect& workArea);

// Snaps `r`, the proposed rectangle of the main window windows[moving], as a
// group with the windows attached to it: the group's outer edges to the
// work area, the main window's edges to the windows outside the group.
void SnapMainWindow(WindowRect& r, const std::vector<DockWindow>& windows, int moving, const WindowRect& workArea,
                    const Attachment& attachment);

// The rectangle proposed while resizing windows[sizing] by `edge`, with the
// dragged edges snapped to the work area and every other visible window.
WindowRect SnapSizing(const WindowRect& proposed, SizingEdge edge, const std::vector<DockWindow>& windows, int sizing,
                      const WindowRect& workArea);

// Index of the first window with `role`, or -1.
int IndexOfRole(const std::vector<DockWindow>& windows, DockRole role);

} // namespace vornel
