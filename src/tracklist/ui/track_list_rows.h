#pragma once

#include "common/track_entry.h"

#include <QColor>
#include <QString>

namespace vornel {

// The colours of the track list: the panel around the list, the list's
// background and text, the selected row's background and the playing
// entry's text. The defaults are the built-in theme's.
struct TrackListColors {
    QColor panel{0x11, 0x11, 0x11};
    QColor background{0x33, 0x33, 0x33};
    QColor text{0xAB, 0xAB, 0xAB};
    QColor selection{0x66, 0x50, 0x40};
    QColor playing{0xFF, 0xCC, 0x40};
};

// How one row of the track list is drawn.
struct TrackListRowLook {
    QColor background;
    QColor text;
    bool bold = false;
    QString number; // the number column; empty for a text line
};

// The look of row `row` showing `entry`: the selected row on the selection
// colour, the playing row (`curIndex`) bold in the playing colour, also
// when selected; the number as "0x%.2x" in hexadecimal mode, else as
// written. Pure function.
TrackListRowLook RowLook(const TTrackList& entry, int row, int curIndex, bool selected, bool hexadecimal,
                         const TrackListColors& colors);

// MakeVisible's scrolling: the top row that shows row `index` in a list of
// `rowCount` rows showing `visibleRows` rows from `topRow`. A row already in
// view keeps the top row; a row above it becomes the top row; a row below it
// becomes the last visible one. Pure function.
int MakeVisibleTopRow(int index, int rowCount, int topRow, int visibleRows);

} // namespace vornel
