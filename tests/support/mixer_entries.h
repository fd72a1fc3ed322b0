#pragma once

#include "mixer/mixer_state.h"

#include <QString>

namespace vornel::testing {

// One mixer row as the mixer file and the mixer window hold it.
inline TMixer Channel(int number, int channel, const QString& name, int defVolume, int volume, bool enabled) {
    TMixer entry;
    entry.Number = number;
    entry.Channel = channel;
    entry.Name = name;
    entry.DefVolume = defVolume;
    entry.Volume = volume;
    entry.Enabled = enabled;
    return entry;
}

} // namespace vornel::testing
