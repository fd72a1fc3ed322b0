#pragma once

#include "common/track_entry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vornel {

// What one track list file gives the player: its entries in file order, the
// per-game overrides and the messages to show, in order, each in a
// "VornelM1 : Error" box. Entries read before a fatal error are kept.
struct TrackListResult {
    bool Loaded = false;            // read to its end without a fatal error, with at least one song line
    TrackListEntries Entries;       // headings and songs in file order
    int SongMax = -1;               // -1: not set by the file
    int FixedVolume = -1;           // -1: none
    std::optional<int> DefaultSong; // set only when the file names one
    int Version = 2;                // list format version ("$version=")
    QStringList Messages;           // exact message texts, in the order they arise
};

// Decodes the bytes of a track list into its lines: UTF-8 (mark removed)
// when the bytes start with the UTF-8 byte-order mark, otherwise as UTF-8
// when valid, else with the legacy code page of `language` (0 English,
// 1 Japanese). Lines end at LF or CR LF.
QStringList DecodeTrackListLines(const QByteArray& bytes, int language);

// Parses the bytes of a track list file. Pure function, any thread.
TrackListResult ParseTrackList(const QByteArray& bytes, int language);

// Reads and parses the track list file at `filePath`. A missing or
// unreadable file gives Loaded false and no message. Any thread.
TrackListResult LoadTrackList(const QString& filePath, int language);

} // namespace vornel
