#pragma once

#include "tracklist/track_list_parser.h"

#include <QJsonObject>
#include <QString>

namespace vornel {

// Readable and machine forms of a parsed track list, for checking list files
// outside the player. Pure functions, any thread.

// One JSON object: file, loaded, version, default_song (null when the file
// sets none), song_max, fixed_volume, messages (exact texts) and entries
// (number, number_text, title, play_time, fade_mode, fade_length).
QJsonObject TrackListToJson(const QString& file, const TrackListResult& result);

// A readable report: a heading line with the file and whether it loaded,
// the per-game values, one line per entry and each message as the player
// would show it. Ends with a line break.
QString DescribeTrackList(const QString& file, const TrackListResult& result);

// One readable line for an entry, without indentation or line break.
QString DescribeEntry(const TTrackList& entry);

} // namespace vornel
