#pragma once

namespace vornel {

// One VU meter: the level shown (0..48 steps of 3 pixels) and its peak
// marker (in steps, 0..48), with the marker's fall speed and the ticks since
// it was last pushed up.
struct MeterSide {
    int Meter = 0;
    double Peak = 0;
    double PeakFall = 0;
    int PeakHold = 0;
};

// The meter and peak model of both meters (MeterL/PeakL..., MeterR/PeakR...).
// GUI thread only; lives as long as the display.
struct MeterModel {
    MeterSide left;
    MeterSide right;
};

// One tick: each meter rises at once to its target level or falls two steps;
// a peak marker holds for 25 ticks after it was last pushed up, then falls
// ever faster (0.13 steps per tick more each tick) until the meter catches
// it. While `paused` the targets are set to 0 afterwards, so the meters fall
// to zero in the following ticks.
void StepMeters(MeterModel& model, int& delayedLevelL, int& delayedLevelR, bool paused);

} // namespace vornel
