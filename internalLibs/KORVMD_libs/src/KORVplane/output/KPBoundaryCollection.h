// BoundaryCollection: the boundaries of a plane sub-domain by name, as the console and the
// boundary history list them: first the inflow boundaries that carry a discharge, then the other
// hydraulic boundaries that carry one, then the sediment boundaries on edge strings not named
// yet; each name with the first hydraulic and the first sediment boundary of that name (null
// where none has it). A hydraulic boundary is named by its first edge string, a sediment
// boundary by its bed-load edge string.
#pragma once

#include "KORVplane/output/KPBoundaryReading.h"

#include <string>
#include <vector>

namespace KorvPlane {

struct BoundaryCollection {
  BoundaryCollection(const std::vector<const HydraulicBoundaryReading*>& hydraulicBoundaries,
                     const std::vector<const SedimentBoundaryReading*>& sedimentBoundaries);

  // The volume booked over the sediment boundary of a name since the run began (component
  // 0 the total, k the grain class k - 1); 0 without a sediment boundary.
  double bookedVolume(std::size_t item, std::size_t component) const;

  std::vector<std::string> names;
  std::vector<const HydraulicBoundaryReading*> hydraulic;
  std::vector<const SedimentBoundaryReading*> sediment;
};

}  // namespace KorvPlane
