#pragma once

#include "sound_program.h"

#include <vector>

namespace vornel::demo {

// One note or rest of a channel, in ticks from the song start (a tick is a
// twelfth of a beat), with the channel's volume (0..15) and duty (0..3) at
// that point.
struct TimedNote {
    long long start = 0;
    int ticks = 0;
    int note = -1; // MIDI number; -1 for a rest
    int volume = 15;
    int duty = 0;
};

// The notes of one pass through each channel of a compiled song (a looping
// channel's jump back ends its pass).
std::vector<std::vector<TimedNote>> SongTimeline(const m1::SongData& song);

// The length of one pass through the longest channel, in ticks.
long long TimelineTicks(const std::vector<std::vector<TimedNote>>& channels);

// Seconds per tick at the song's tempo.
double SecondsPerTick(int tempo);

// The frequency of a MIDI note in Hz (A4 = 69 = 440 Hz).
double NoteFrequency(int note);

} // namespace vornel::demo
