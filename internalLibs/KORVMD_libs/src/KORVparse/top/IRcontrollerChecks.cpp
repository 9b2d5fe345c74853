// A PID controller against the structure it moves, at validation: a controller whose
// coefficients drive a water level away from its target (the sign of a weir's on a gate, a
// level watched on the other side of the structure than the one it holds) runs the structure to
// the end of its range without a word.
#include "KORVparse/top/IRcontroller.h"

#include "KORVparse/chain/IRbndr1d.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRinnerbndr1d.h"
#include "KORVparse/top/IRctrlmanipulatedvar.h"
#include "KORVparse/top/IRctrlmonitoredvar.h"
#include "KORVparse/top/IRdomain.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <algorithm>

namespace KORVparse {

namespace {

// A weir or gate of a river chain that a controller moves, and where it stands in the order.
struct ControlledStructure {
  bool gate = false;
  std::string described;
  int upstream = -1, downstream = -1;  // the places of the cross sections on either side of it
};

std::optional<ControlledStructure> structureOf(const IRcalc1d& chain, const std::string& name) {
  if (chain.hydr_ptr == nullptr || chain.geom_ptr == nullptr) return std::nullopt;
  const IRgeom1d& geometry = *chain.geom_ptr;
  const int last = static_cast<int>(geometry.cross_section_order_.size()) - 1;
  try {
    if (const IRbndr1d* boundary = chain.hydr_ptr->getBoundaryByName(name)) {
      const bool gate = boundary->type == "gate", weir = boundary->type == "weir";
      if ((!gate && !weir) || boundary->area != "downstream") return std::nullopt;
      return ControlledStructure{gate, boundary->described(), last, last + 1};
    }
    if (const IRinnerboundary1d* inner = chain.hydr_ptr->getInnerBoundaryByName(name)) {
      const int first = geometry.getCrossSectionIndex(inner->cross_section_name_1_);
      const int second = geometry.getCrossSectionIndex(inner->cross_section_name_2_);
      if (first < 0 || second < 0) return std::nullopt;
      return ControlledStructure{inner->type_ == "gate", inner->described(), std::min(first, second),
                                 std::max(first, second)};
    }
  } catch (const KorvException&) {
    // A name that two blocks carry is the MANIPULATED_VARIABLE's error.
  }
  return std::nullopt;
}

}  // namespace

void IRcontroller::warnOfControlAgainstItsTarget() {
  if (type != "PID") return;
  for (const IRctrlmonitoredvar* monitor : monitored) {
    if (monitor->type != IRctrlmonitoredvar::MonitorVarType::wse) continue;
    const IRcalc1d* chain = domain_ptr_->findChainBlock(monitor->region);
    if (chain == nullptr || chain->geom_ptr == nullptr) continue;
    const int watched = chain->geom_ptr->getCrossSectionIndex(monitor->location);
    if (watched < 0) continue;
    for (const auto& [variable, coefficients] : monitor->coefficients) {
      const auto moved = std::find_if(manipulated.begin(), manipulated.end(), [&](const IRctrlmanipulatedvar* m) {
        return m->name == variable && m->region == monitor->region;
      });
      if (moved == manipulated.end() || coefficients.empty() || coefficients.front() == 0.0) continue;
      const std::optional<ControlledStructure> structure = structureOf(*chain, (*moved)->boundary);
      if (!structure) continue;
      const bool above = watched <= structure->upstream;
      if (!above && watched < structure->downstream) continue;
      // How the watched level answers a rise of the manipulated level: a higher crest raises the
      // level above the weir and lowers it below; a higher gate (a wider opening) does the reverse.
      const double answer = (structure->gate ? -1.0 : 1.0) * (above ? 1.0 : -1.0);
      const double p = coefficients.front();
      if (p * answer < 0.0) continue;  // a rise above the target moves the level back
      const std::string what = structure->gate ? "gate" : "weir";
      addWarning("The controller '" + name + "' moves the " + what + " of the " + structure->described + " ('" +
                 variable + "') with P = " + KORVtools::toString(p) + " of the water level at '" + monitor->location +
                 "', " + (above ? "upstream" : "downstream") + " of the " + what + ": that level " +
                 (answer > 0.0 ? "rises" : "falls") + " as the " + what + " rises, so the controller moves it away "
                 "from its target of " + KORVtools::toString(monitor->rootValue) + " m and runs the " + what +
                 " to the end of its range. " +
                 (above ? std::string("A ") + what + " holding the level upstream of it takes " +
                              (structure->gate ? "positive coefficients (a weir negative ones): is the sign that of a "
                                                 "weir?"
                                               : "negative coefficients (a gate positive ones): is the sign that of a "
                                                 "gate?")
                        : "A structure holds the level upstream of it: is the monitored cross section meant to lie "
                          "above the " + what + "?"));
    }
  }
}

}  // namespace KORVparse
