#include "engine/fade_curve.h"

#include <cmath>

namespace vornel {

std::optional<int> FadeVolumeAt(std::int64_t elapsed, std::int64_t end, std::int64_t length) {
    if (elapsed > end + 3000) {
        return 100;
    }
    if (elapsed < end - length) {
        if (elapsed > 3000) {
            return 100;
        }
        return std::nullopt;
    }
    const std::int64_t remaining = end - elapsed;
    if (remaining <= 1500) {
        return 0;
    }
    // Here 1500 < remaining <= length, so the divisor is positive and x is 1..100.
    const std::int64_t x = ((remaining - 1500) * 100) / (length - 1500);
    const double attenuation = 100.0 * std::log10(10.0 - 9.0 * static_cast<double>(x) / 100.0);
    return 100 - static_cast<int>(attenuation);
}

} // namespace vornel
