// DomainRegions: the regions of a DOMAIN block as the checks of the COUPLING and
// COUPLING_LATERAL blocks see them, so that a coupling that names a region or an interface that
// is not there fails where the command file is validated, naming the tag, the value given and
// the names that exist.
#pragma once

#include <string>
#include <vector>

namespace KORVparse {

class InputBlock;
class IRdomain;

struct NamedRegion {
  std::string name;     // region_name
  std::string keyword;  // KORVCHAIN_1D, KORVPLANE_2D, KORVSUB or KORV_EXTERN
  const InputBlock* block;
};

// Every region of the DOMAIN, in the order the Domain makes them.
std::vector<NamedRegion> regionsOf(const IRdomain& domain);

// A block through which a coupling may reach the region: its name and its `type` (empty where it
// has none). A coupling exchanges through the coupled types ("coupling_hydrograph",
// "pore_pressures_coupling", ...), whose names hold "coupling".
struct CouplingInterface {
  std::string name, type;
};

// Every BOUNDARY and EXTERNAL_SOURCE block with a name in the region, in file order: those
// inside MORPHOLOGY for bed load and suspended load (sediment), the others for water.
std::vector<CouplingInterface> interfacesOf(const InputBlock& region, bool sediment);

// The error when the tag names no region among the candidates, none otherwise ("" returned):
// "The <tag> '<value>' names no <kinds> region of the DOMAIN; its <kinds> regions are: 'a' (KIND),
// ...". ignoreCase compares upper-cased, as the lateral and external couplings do.
std::string unknownRegionText(const std::string& tag, const std::string& value,
                              const std::vector<NamedRegion>& candidates, const std::string& kinds,
                              bool ignoreCase);

}  // namespace KORVparse
