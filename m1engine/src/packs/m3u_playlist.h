#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vornel::m1::packs {

// One line of a music pack's playlist. A plain line names only a file; the
// extended form for files with many tracks ("game.nsf::NSF,3,Title,2:30,,10")
// adds the type, track, title and times.
struct PlaylistEntry {
    std::string file;    // relative, with '/' between folders, UTF-8
    std::string type;    // "NSF", "GBS", ... as written; empty on plain lines
    int trackIndex = -1; // from 0; -1 when the line names no track
    std::string title;
    int timeMilliseconds = -1; // -1: not given
    int loopMilliseconds = -1;
    int fadeMilliseconds = -1;
};

// Longest time a playlist may give; longer ones are cut to it.
constexpr int maximumPlaylistMilliseconds = 24 * 60 * 60 * 1000;

// Reads an .m3u playlist: UTF-8 with or without a byte-order mark, else
// Latin-1. Lines starting with '#' are comments. Entries whose file is
// absolute or climbs out of the playlist's folder ("..") are dropped, as are
// empty names. In the extended form a decimal track counts from 1 and a
// "$hex" one from 0 (the file's own numbering). Pure function, any thread.
std::vector<PlaylistEntry> ReadM3uPlaylist(std::string_view text);

// A playlist time: "m:ss", "h:mm:ss" or seconds, each with an optional
// fraction (".5"); -1 for anything else, and at most
// maximumPlaylistMilliseconds.
int ParsePlaylistTime(std::string_view text);

} // namespace vornel::m1::packs
