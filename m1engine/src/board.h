#pragma once

#include "driver_list.h"

#include <cstdint>
#include <vector>

namespace vornel::m1 {

// What the engine needs from a loaded game's sound hardware: its channels
// grouped as chips, songs to start, blocks of 16-bit stereo output and the
// song's end. A board is made at boot from the game's ROM data for one
// sample rate and lives until the next load. Channels are numbered flat, in
// chip order. Not thread-safe; the engine guards it.
class Board {
public:
    virtual ~Board() = default;

    virtual const std::vector<ChipInfo>& chips() const = 0;
    virtual int sampleRate() const = 0;

    // Starts a song of the game from its beginning; resets the normalisation
    // gain unless keepGain is set. False when the board has no such song.
    virtual bool start(int song, bool keepGain) = 0;
    // Silences the board; render() then gives silence.
    virtual void stop() = 0;
    // Renders frames of interleaved stereo 16-bit samples.
    virtual void render(std::int16_t* out, int frames) = 0;
    // Frames rendered since the song started.
    virtual std::int64_t framesRendered() const = 0;
    // True once a song that ends has ended; endFrame() is then the frame of
    // the output where its last sound is over.
    virtual bool songEnded() const = 0;
    virtual std::int64_t endFrame() const = 0;

    // 0..255, 100 = unchanged.
    virtual void setChannelVolume(int index, int volume) = 0;
    virtual int channelVolume(int index) const = 0;

    virtual void setMasterVolume(int percent) = 0;
    virtual void setFadeVolume(int percent) = 0;
    virtual void setStereoMix(int percent) = 0;
    virtual void setNormalize(bool on) = 0;
    virtual int normalizeGainPercent() const = 0;
};

} // namespace vornel::m1
