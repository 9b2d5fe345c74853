/*
 * Supplies fixed help phrases on weir laws; nothing is calculated here, so a changed law needs its
 * wording changed too.
 */
#include "KORVparse/doc/StructureLaws.h"

namespace KORVparse {

std::string weirSubmergenceText() {
  // Neighbouring pieces of the curve meet: f is 0.9 at s = 0.3, 0.8 at 0.5, 0.6 at 0.8 and 0.4 at
  // 0.95.
  return "drowned by the water below, the discharge is multiplied by the submergence factor f of "
         "s = (z_d - z_c) / (z_u - z_c), z_c the crest, z_u and z_d the water levels above and below "
         "the weir: f = 1 while z_d stays at or below z_c plus the minimum water depth, else "
         "f = 1 - s/3 up to s = 0.3, 1.05 - s/2 up to 0.5, 1.1333 - 2 s/3 up to 0.8, "
         "1.6667 - 4 s/3 up to 0.95 and 8 - 8 s above (no flow at s = 1)";
}

std::string automaticPoleniText() {
  return "a coefficient of -1 lets the weir law choose it from r = h / P, P the height of the crest "
         "over the bed before the weir: mu = 0.611 + 0.08 r below r = 10, 1.135 up to 20, 1.0 above";
}

}  // namespace KORVparse
