/*
 * Picks the values of the working precision at compile time; workingPrecision() returns one shared
 * constant object.
 */
#include "Precision.h"

namespace simulation {

const Precision& workingPrecision() {
#ifdef KORV_SINGLE_PRECISION
  static const Precision precision{"float", 4, static_cast<double>(1e6f), static_cast<double>(1e-6f)};
#else
  static const Precision precision{"double", 8, 1e12, 1e-12};
#endif
  return precision;
}

}  // namespace simulation
