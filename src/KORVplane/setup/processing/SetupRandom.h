// setupRandom: the setup program's one pseudo-random sequence of integers 0 to 32767. It starts
// from the same fixed state in every run, so two runs on the same input draw the same values;
// its users (boundary-edge draws, particle seeding) take their draws in the order in which the
// setup runs their process functions. A draw u becomes a fraction as u / 32767.0.
#pragma once

#include <cstdint>

namespace setup {

std::int32_t setupRandom();

inline constexpr double setupRandomMaximum = 32767.0;

}  // namespace setup
