// How long a river chain with BEDLOAD PARAMETER hydro_step = h > 1 goes between two of its
// hydraulic steps, estimated where the command file is validated: h - 1 time steps of the
// Courant number at the largest inflow (the normal flow of the upstream hydrographs' peak, or of
// the backwater's q_out, in a wide channel of each cross section's top width, over the shortest
// distance between two cross sections; at most maximum_time_step). Against the series of the
// chain's boundaries and the length of its run: a hydraulic step so seldom that a boundary's
// series changes by a tenth of its range in between, or that the run holds fewer than a hundred
// of them, lets a flood pass, or the bed move far, on water that follows the flow only by the
// fluxes of the last one.
#pragma once

#include <optional>
#include <string>

namespace KORVparse {

class IRcalc1d;

// The warning, naming hydro_step, the time between the hydraulic steps and what it is long
// against; none where the chain recomputes its water often enough or nothing gives an estimate.
std::optional<std::string> hydraulicCycleTooLong(const IRcalc1d& chain, int hydroStep);

}  // namespace KORVparse
