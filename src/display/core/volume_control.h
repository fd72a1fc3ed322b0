#pragma once

#include "platform/audio_mixer.h"

#include <QString>

namespace vornel {

// The volume control's logic: one line of the system mixer, shown as a knob
// on a 57-pixel wedge. Level and knob position convert by integer division:
// KnobLeft = 47 x VolumeLevel / 65535 and VolumeLevel = KnobLeft x 65535 / 47.
// Without a mixer nothing reads or writes. GUI thread only; lives as long as
// the main window, like the mixer it is given.
class VolumeControl {
public:
    static constexpr int Width = 57;
    static constexpr int Height = 20;
    static constexpr int KnobWidth = 10;
    static constexpr int KnobTravel = Width - KnobWidth; // 47
    static constexpr int MaxLevel = 65535;
    static constexpr int WheelStep = 2048;

    explicit VolumeControl(AudioMixer& mixer);

    bool Available() const { return mixer_.Available(); }

    // The first source line whose name, upper-cased, contains "WAV"; 0 when
    // none does.
    void ChooseMixerLine();
    // VolumeLevel from the line's left channel, KnobLeft from it.
    void ReadVolume();
    // Both channels of the line to VolumeLevel, mute off.
    void ApplyVolume();
    // VolumeLevel moves by `delta`, clamped to 0..65535, and is applied; the
    // knob follows when the mixer reports the change.
    void StepVolume(int delta);

    // A mouse press at `x` (any button): a press inside the knob takes it
    // where it was hit, else the knob's centre jumps to the mouse. Then the
    // knob is placed and the level applied.
    void Press(int x);
    // A move with the left button held: the knob follows, held at the same
    // point.
    void Drag(int x);

    int Percent() const { return KnobLeft * 100 / KnobTravel; }
    // "Volume: <percent>%", or "Volume: not available" without a mixer.
    QString Hint() const;

    int VolumeLevel = 100;
    int MixerLineIndex = 0;
    int KnobLeft = 0;
    int KnobGrab = 0;

private:
    void PlaceKnob(int x);

    AudioMixer& mixer_;
};

} // namespace vornel
