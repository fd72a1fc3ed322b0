/*
 * Turns each channel's byte stream into timed notes by walking two-byte commands, a code and then
 * its value, while carrying the current tick, volume and duty along. TimelineTicks measures the
 * resulting lists, and the last two functions convert ticks to seconds and note numbers to hertz.
 */
#include "song_timeline.h"

#include <algorithm>
#include <cmath>

namespace vornel::demo {

std::vector<std::vector<TimedNote>> SongTimeline(const m1::SongData& song) {
    namespace format = m1::format;
    std::vector<std::vector<TimedNote>> channels;
    for (const std::vector<std::uint8_t>& stream : song.channels) {
        std::vector<TimedNote> notes;
        long long now = 0;
        int volume = 15;
        int duty = 0;
        for (std::size_t at = 0; at < stream.size();) {
            const std::uint8_t code = stream[at];
            // A lone last byte also ends the pass, which keeps the read of stream[at + 1] in
            // range.
            if (code == format::loop || code == format::end || at + 1 >= stream.size())
                break;
            const int value = stream[at + 1];
            at += 2;
            if (code == format::volume) {
                volume = value;
            } else if (code == format::duty) {
                duty = value;
            } else if (code == format::rest || code < 0x80) {
                // Volume and duty are copied into the note, so a later change leaves notes already
                // listed as they were.
                notes.push_back({now, value, code == format::rest ? -1 : code, volume, duty});
                now += value;
            }
        }
        channels.push_back(std::move(notes));
    }
    return channels;
}

long long TimelineTicks(const std::vector<std::vector<TimedNote>>& channels) {
    long long ticks = 0;
    for (const auto& notes : channels) {
        if (!notes.empty())
            ticks = std::max(ticks, notes.back().start + notes.back().ticks);
    }
    return ticks;
}

double SecondsPerTick(int tempo) {
    return 60.0 / (tempo * m1::format::ticksPerBeat);
}

double NoteFrequency(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

} // namespace vornel::demo
