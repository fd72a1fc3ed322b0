#pragma once

#include <cstdint>
#include <optional>

namespace vornel {

// The fade volume (0..100 percent) at `elapsed` ms of a song that ends at
// `end` ms and fades over `length` ms before it. The volume is 100 until
// end - length, falls along a logarithmic curve to 0 at end - 1500, stays 0
// until end + 3000 and is 100 again after that. In the first 3000 ms before
// the fade begins there is no value (the caller leaves the engine alone).
// Works in 64-bit arithmetic, so any int inputs are safe. Pure function.
std::optional<int> FadeVolumeAt(std::int64_t elapsed, std::int64_t end, std::int64_t length);

} // namespace vornel
