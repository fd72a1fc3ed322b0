#pragma once

#include "common/track_entry.h"

#include <QString>

namespace vornel {

// Everything the name of a WAV file depends on, copied by the GUI thread so
// that the engine's name request can be answered on any thread.
struct WavNameInputs {
    bool UserWavFilename = false; // USER_WAV_FILENAME
    bool ListLoaded = false;
    QString WavFilenameFormat; // WAV_FILENAME_FORMAT
    QString WavPath;           // WAV_PATH; relative to ProgramFolder
    QString ProgramFolder;
    QString RomName; // catalogue set name of the game played
    QString GameTitle;
    QString SetName; // the engine's set name of the game played
    int CurSong = -1;
    QString SongTitle;
    int CurIndex = -1;
    TrackListEntries TrackList;
};

// The absolute path of the next WAV file: the user's scheme when a track list
// is loaded and the scheme is switched on, otherwise <set>-<song>.wav. Pure;
// safe on any thread.
QString BuildWavPath(const WavNameInputs& inputs);

// The main window's caption with WAV logging on or off.
QString WavLoggingCaption(bool recording);

} // namespace vornel
