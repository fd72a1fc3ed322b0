#include "tracklist/ui/track_list_rows.h"

#include <algorithm>

namespace vornel {

TrackListRowLook RowLook(const TTrackList& entry, int row, int curIndex, bool selected, bool hexadecimal,
                         const TrackListColors& colors) {
    TrackListRowLook look;
    const bool playing = row == curIndex;
    look.background = selected ? colors.selection : colors.background;
    look.text = playing ? colors.playing : colors.text;
    look.bold = playing;
    if (entry.Number != -1)
        look.number =
            hexadecimal ? QStringLiteral("0x%1").arg(entry.Number, 2, 16, QLatin1Char('0')) : entry.NumberText;
    return look;
}

int MakeVisibleTopRow(int index, int rowCount, int topRow, int visibleRows) {
    if (rowCount <= 0)
        return topRow;
    index = std::min(index, rowCount + 1);
    if (index >= topRow && index <= topRow + visibleRows - 1)
        return topRow;
    if (index < topRow)
        return index;
    return index - visibleRows + 1;
}

} // namespace vornel
