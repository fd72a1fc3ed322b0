// Fuzzes the track list parser and the time values with arbitrary bytes.
#include "tracklist/time_values.h"
#include "tracklist/track_list_parser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (int language : {0, 1}) {
        const vornel::TrackListResult result = vornel::ParseTrackList(bytes, language);
        for (const vornel::TTrackList& entry : result.Entries) {
            // Every time the parser accepts has a display form.
            if (entry.PlayTime > 0 && vornel::FormatTime(entry.PlayTime).isEmpty())
                __builtin_trap();
        }
    }
    const int time = vornel::ParseTime(QString::fromUtf8(bytes));
    if (time > 3599990)
        __builtin_trap();
    return 0;
}
