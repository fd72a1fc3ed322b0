#include "display/core/meter_model.h"

#include <initializer_list>

namespace vornel {

namespace {

constexpr int kFallPerTick = 2;
constexpr int kPeakHoldTicks = 25;
constexpr double kPeakFallGrowth = 0.13;
constexpr double kTopStep = 48.0;

void StepSide(MeterSide& side, int target) {
    if (side.Meter <= target)
        side.Meter = target;
    else
        side.Meter -= kFallPerTick;
    if (side.Meter < 0)
        side.Meter = 0;

    ++side.PeakHold;
    if (side.PeakHold > kPeakHoldTicks) {
        side.PeakFall += kPeakFallGrowth;
        side.Peak -= side.PeakFall;
    }
    if (side.Meter >= static_cast<int>(side.Peak)) {
        side.Peak = side.Meter;
        side.PeakFall = 0;
        side.PeakHold = 0;
    }
}

} // namespace

void StepMeters(MeterModel& model, int& delayedLevelL, int& delayedLevelR, bool paused) {
    StepSide(model.left, delayedLevelL);
    StepSide(model.right, delayedLevelR);
    for (MeterSide* side : {&model.left, &model.right}) {
        if (side->Peak >= kTopStep)
            side->Peak = kTopStep;
    }
    if (paused) {
        delayedLevelL = 0;
        delayedLevelR = 0;
    }
}

} // namespace vornel
