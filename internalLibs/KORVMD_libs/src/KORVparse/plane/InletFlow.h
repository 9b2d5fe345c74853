// The normal flow through a plane's hydrograph inlet at the peak of its hydrograph, as the
// command file's checks estimate it before any model is built, for the warnings that compare it
// with other values (the minimum water depth, a sediment feed): the inlet's string taken as a
// wide rectangular channel as wide as its plan length, with the boundary's slope and the
// region's default friction (Strickler or Manning; no estimate for the other laws). The plane
// builds the inlet's own h-Q tables from its bed when it runs.
#pragma once

#include <optional>

namespace KORVparse {

class IRbndr2d;

struct InletFlow {
  double discharge = 0.0;  // the hydrograph's peak [m3/s]
  double width = 0.0;      // [m]
  double depth = 0.0;      // [m]
  double velocity = 0.0;   // [m/s]
  double slope = 0.0;      // [-]
};

// None for a block that is no hydrograph with a series and a slope, without the string in the
// mesh, or with another friction law.
std::optional<InletFlow> peakInletFlow(const IRbndr2d& hydrograph);

}  // namespace KORVparse
