#pragma once

#include "common/settings.h"
#include "display/core/docking_loop.h"
#include "display/window_mover.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <vector>

namespace vornel {

// Docking and snapping of the three player windows, on the platform's
// terms. X11 offers no changeable rectangle while the window manager drags
// a window, so:
// - drags that start on the main window's display or body, or on the
//   surface of the track list or mixer window, are run by the program (the
//   MoveLoop): each mouse step is snapped, the window moved and the attached
//   windows carried;
// - a move made by the window manager is snapped from the position it
//   reports, and the main window's attached windows follow it;
// - resizing the track list window (its size grip, or the window manager's
//   borders) snaps the dragged edges.
// Positions the program asked for are recognised when the window system
// reports them back, so a window moved by the program is never snapped
// again. GUI thread only; lives as long as the windows.
class WindowDocking : public QObject, public MoveLoop {
    Q_OBJECT
public:
    explicit WindowDocking(const Settings& settings, QObject* parent = nullptr);

    // The program's windows in the order they were created, and which of
    // them are the main, track list and mixer windows.
    void SetWindows(const QList<QWidget*>& windowsInCreationOrder, QWidget* main, QWidget* trackList, QWidget* mixer);

    // MoveLoop
    QRect EnterMove(QWidget* window) override;
    QRect MoveStep(QWidget* window, const QRect& proposed) override;

    // The track list window's size grip proposes `frame` (its bottom-right
    // corner dragged).
    void SizeTrackList(const QRect& frame);

    // The player windows have been shown at their start places (stored, or
    // on a first run with no settings file the main window centred with the
    // track list window below it, as wide as it, and the mixer window to its
    // right, both touching it). Places them so, and again once the window
    // manager has mapped and decorated them. `centreMainWindow`: the main
    // window had no stored place and goes where a first run puts it.
    void KeepStartPlaces(bool firstRun, bool centreMainWindow = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Requested {
        QRect frame;
        qint64 at;
    };
    struct Entry {
        QPointer<QWidget> window;
        DockRole role = DockRole::Other;
        QRect known; // the outer rectangle as last placed by the program or seen moved
        QSize knownClientSize;
        std::deque<Requested> requested; // placements not yet reported back
        QPoint startPlace;               // where the frame goes at start-up
    };

    int IndexOf(const QObject* window) const;
    int IndexOfRole(DockRole role) const;
    std::vector<DockWindow> Snapshot() const;
    WindowRect WorkArea(const QWidget* window) const;
    void PlaceWindow(int index, const QRect& frame);
    bool ReportedBack(Entry& entry, const QRect& frame, bool sizeOnly);
    void Carry(const WindowRect& main);
    void WindowMoved(int index, bool spontaneous);
    void WindowResized(int index, bool spontaneous);
    void ResizeSettled();
    void CheckRealPlace();
    void CheckRealPlaceSoon(int index);
    bool SurfaceDrag(int index, QEvent* event);
    void CentreFirstRunGroup();
    void PlaceAtStart();
    void StartPoll();
    bool StartPending() const;

    const Settings& settings_;
    std::vector<Entry> entries_;
    DockingLoop loop_;
    WindowMover surfaceMover_;
    QElapsedTimer clock_;
    QTimer startTimer_;
    QTimer resizeTimer_;     // runs while the window manager resizes the track list
    QRect resizeBefore_;     // its outer rectangle before that resize
    QTimer placeCheckTimer_; // runs after a window manager's move or resize
    int checkedIndex_ = -1;  // the window it moved or resized
    int checkRetries_ = 0;   // placements asked for again since then
    qint64 startUntil_ = 0;
    bool firstRun_ = false;
    bool capturingStart_ = true; // the windows are not shown yet
    bool placing_ = false;       // inside PlaceWindow
};

} // namespace vornel
