#include "SetupRandom.h"

#include <random>

namespace setup {

std::int32_t setupRandom() {
  static std::minstd_rand generator;  // default seed: the same sequence in every run
  return static_cast<std::int32_t>(generator() % 32768u);
}

}  // namespace setup
