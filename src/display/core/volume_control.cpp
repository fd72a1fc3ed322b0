#include "display/core/volume_control.h"

#include <algorithm>

namespace vornel {

namespace {

constexpr int kKnobCentre = 5;

} // namespace

VolumeControl::VolumeControl(AudioMixer& mixer) : mixer_(mixer) {}

void VolumeControl::ChooseMixerLine() {
    MixerLineIndex = 0;
    const QStringList names = mixer_.SourceLineNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).toUpper().contains(QStringLiteral("WAV"))) {
            MixerLineIndex = static_cast<int>(i);
            return;
        }
    }
}

void VolumeControl::ReadVolume() {
    if (!Available())
        return;
    VolumeLevel = std::clamp(mixer_.ReadVolume(MixerLineIndex), 0, MaxLevel);
    KnobLeft = KnobTravel * VolumeLevel / MaxLevel;
}

void VolumeControl::ApplyVolume() {
    if (Available())
        mixer_.WriteVolume(MixerLineIndex, VolumeLevel);
}

void VolumeControl::StepVolume(int delta) {
    if (!Available())
        return;
    VolumeLevel = std::clamp(VolumeLevel + delta, 0, MaxLevel);
    ApplyVolume();
}

void VolumeControl::Press(int x) {
    if (!Available())
        return;
    KnobGrab = x > KnobLeft && x < KnobLeft + KnobWidth ? x - KnobLeft : kKnobCentre;
    PlaceKnob(x);
}

void VolumeControl::Drag(int x) {
    if (Available())
        PlaceKnob(x);
}

void VolumeControl::PlaceKnob(int x) {
    KnobLeft = std::clamp(x - KnobGrab, 0, KnobTravel);
    VolumeLevel = KnobLeft * MaxLevel / KnobTravel;
    ApplyVolume();
}

QString VolumeControl::Hint() const {
    if (!Available())
        return QStringLiteral("Volume: not available");
    return QStringLiteral("Volume: %1%").arg(Percent());
}

} // namespace vornel
