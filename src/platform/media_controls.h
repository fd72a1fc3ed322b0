#pragma once

#include <QString>

#include <cstdint>

namespace vornel {

// What the desktop's media controls (MPRIS) show of the player.
struct MediaState {
    enum class Status { Stopped, Playing, Paused };
    Status status = Status::Stopped;
    int game = -1; // catalogue number; -1 none
    int song = -1;
    QString songTitle;
    QString gameTitle;
    QString maker;
    std::int64_t lengthMs = 0; // the list time; 0 when the list gives none
    bool canPlay = false;
    bool canPause = false;
    bool canGoNext = false;
    bool canGoPrevious = false;

    bool operator==(const MediaState&) const = default;
};

// The player as the desktop's media controls reach it: each action does
// exactly what the matching button (or the tray's restore, or the orderly
// shutdown) does. Implemented by the main window. GUI thread only.
class MediaControls {
public:
    virtual ~MediaControls() = default;
    virtual MediaState CurrentMediaState() const = 0;
    // Elapsed time of the current song; asked for, never signalled.
    virtual std::int64_t MediaPositionMs() const = 0;
    virtual void MediaPlay() = 0;
    virtual void MediaPause() = 0;
    virtual void MediaPlayPause() = 0;
    virtual void MediaStop() = 0;
    virtual void MediaNext() = 0;
    virtual void MediaPrevious() = 0;
    virtual void MediaRaise() = 0;
    virtual void MediaQuit() = 0;
};

} // namespace vornel
