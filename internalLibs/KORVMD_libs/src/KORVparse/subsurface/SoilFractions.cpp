/*
 * Adds a per-cent question to a warning: 35 suggests 0.35, while exactly 1.0 or 100.5 gives no
 * hint.
 */
#include "KORVparse/subsurface/SoilFractions.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

std::string perCentHint(double value) {
  if (!(value > 1.0 && value <= 100.0)) return "";
  return " Is it written in per cent (" + KORVtools::toString(value / 100.0) + ")?";
}

}  // namespace KORVparse
