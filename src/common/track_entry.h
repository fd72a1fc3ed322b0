#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace vornel {

// One entry of a loaded track list. Number -1 marks a text line (a heading),
// which is shown but cannot be played.
struct TTrackList {
    int Number = -1;
    QString NumberText;        // the song number as written (decimal display)
    QString Title;             // song title, or the whole text of a text line
    int PlayTime = 0;          // ms; 0 = none given
    std::uint8_t FadeMode = 2; // 0 fade out, 1 no fade, 2 not given
    int FadeLength = 0;        // ms; 0 = the default fade length
};

using TrackListEntries = QList<TTrackList>;

} // namespace vornel
