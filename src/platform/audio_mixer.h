#pragma once

#include <QStringList>

#include <functional>
#include <memory>

namespace vornel {

// The system audio mixer as the volume control uses it: the source lines of
// the first destination, each with a volume of 0..65535. On Linux these are
// the playback elements of the default ALSA card. GUI thread only; lives as
// long as the main window.
class AudioMixer {
public:
    virtual ~AudioMixer() = default;

    // False when the system has no mixer (or none with a volume line); the
    // other operations then do nothing.
    virtual bool Available() const = 0;
    virtual QStringList SourceLineNames() const = 0;
    // The left channel's volume of a line, 0..65535.
    virtual int ReadVolume(int line) const = 0;
    // Sets both channels of a line to `level` (0..65535) and its mute off.
    virtual void WriteVolume(int line, int level) = 0;
    // Called on the GUI thread whenever any control of the mixer changed,
    // by this program or another one.
    virtual void SetChangeHandler(std::function<void()> handler) = 0;
};

// The mixer of the default sound card, or an unavailable one without a card.
std::unique_ptr<AudioMixer> OpenSystemMixer();

} // namespace vornel
