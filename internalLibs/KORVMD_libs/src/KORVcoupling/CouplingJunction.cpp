/*
 * Merges what two upstream regions deliver into one inflow of a downstream region. The constructor
 * checks the three regions, attaches the coupling and creates the hydraulic and sediment entities,
 * which all use index 0 and 1 for the upstream sides and 2 for the downstream one. An exchange
 * reads the offered values at the first upstream region's time and writes them under that same
 * time. Sediment fractions are mapped onto the downstream grain classes before they are combined,
 * since fractions of different classes cannot be added.
 */
#include "KORVcoupling/CouplingJunction.h"

#include "KORVcoupling/GrainClassMapping.h"

#include "KORVcore/MessageReporter.h"
#include "KORVparse/couplings/IRcoupling.h"

namespace Korvella {

namespace {

const std::string pleaseCheck = std::string(checkTheCoupling) + "!";

// The three interfaces of a quantity block; the missing ones' messages end with the ending.
std::vector<WantedInterface> wantedOf(const CouplingJunction& coupling,
                                      const KORVparse::IRcouplingsub& block,
                                      const std::string& ending) {
  const auto missing = [&](const std::string& key) {
    return "A junction coupling has no valid '" + key + "' defined.\nPlease check the " +
           "definition of the coupling.\n" + ending;
  };
  // This order fixes the indices that exchange passes to at() and regionOf(): 0 and 1 upstream, 2
  // downstream.
  return {{coupling.getRegion(0), block.upstream_interface1, missing("upstream_interface1")},
          {coupling.getRegion(1), block.upstream_interface2, missing("upstream_interface2")},
          {coupling.getRegion(2), block.downstream_interface, missing("downstream_interface")}};
}

}  // namespace

CouplingJunction::CouplingJunction(const KORVparse::IRcoupling& block,
                                   const SubDomainList& subDomains)
    : RegionCoupling(block, subDomains,
                     {block.upstreamSubdomain1, block.upstreamSubdomain2,
                      block.downstreamSubdomain}) {
  // The checks form one chain, so only the first missing region is reported.
  if (getRegion(0) == nullptr)
    reportError("A junction coupling has no subdomain 'upstream1' defined.\nPlease check the "
                "definition of the coupling\nProgram can not continue!");
  else if (getRegion(1) == nullptr)
    reportError("A junction coupling has no subdomain 'upstream2' defined.\nPlease check the "
                "definition of the coupling\nProgram can not continue!");
  else if (getRegion(2) == nullptr)
    reportError("A junction coupling has no subdowmain 'downstream' defined." + pleaseCheck);
  attachToRegions();
  createEntities<CouplingJunctionHydr, CouplingJunctionSed>(*this);
}

bool CouplingJunction::canAdvance(SubDomain* asking, double time, double dt,
                                  AskedSubDomains& asked) {
  SubDomain* downstream = getRegion(2);
  // Two-way, each side depends on the other, so the question may travel back and forth between
  // them; asked is handed on with it.
  if (twoWayCoupling_) {
    if (asking != downstream) return mayAllAdvance({downstream}, time, dt, asked);
    return mayAllAdvance({getRegion(0), getRegion(1)}, time, dt, asked);
  }
  // One-way, nothing flows back upstream, so the upstream regions never wait here.
  if (asking != downstream) return true;
  return hasReached(getRegion(0), time, dt, 1e-6, true) &&
         hasReached(getRegion(1), time, dt, 1e-6, true);
}

CouplingJunctionHydr::CouplingJunctionHydr(const CouplingJunction& coupling,
                                           const KORVparse::IRcouplingsub& block)
    : HydraulicEntity(coupling, wantedOf(coupling, block, "Program can not continue!"),
                      coupling.isTwoWay()) {}

// Both upstream discharges are read before anything is written, so the levels handed back cannot
// alter the sum of this exchange. Discharges of 30 and 12 give the downstream interface 42.
void CouplingJunctionHydr::exchange(int level) {
  if (!isComplete() || !coupling_.opensAt(level)) return;
  const double t = regionOf(0).getCurrentRunTime();
  const double q1 = at(0).getCouplingValue1(t);
  const double q2 = at(1).getCouplingValue1(t);
  if (coupling_.isTwoWay()) {
    CouplingInterfaceHydr& downstream = at(2);
    const double level1 = downstream.getCouplingValue1(t);
    const double value2 = downstream.getCouplingValue2(t);
    const double value3 = downstream.getCouplingValue3(t);
    // Both branches get the same downstream value, as they meet at one point.
    at(0).setCouplingValue1(t, level1);
    at(1).setCouplingValue1(t, level1);
    for (std::size_t upstream : {0, 1}) {
      at(upstream).setCouplingValue2(t, value2);
      at(upstream).setCouplingValue3(t, value3);
    }
  }
  at(2).setCouplingValue1(t, q1 + q2);
}

CouplingJunctionSed::CouplingJunctionSed(const CouplingJunction& coupling,
                                         const KORVparse::IRcouplingsub& block)
    : SedimentEntity(coupling, wantedOf(coupling, block, "Program cannot continue."),
                     coupling.isTwoWay()),
      upstream1Fractions_(noFractionsOf(coupling.getRegion(0))),
      upstream2Fractions_(noFractionsOf(coupling.getRegion(1))),
      mapped1_(noFractionsOf(coupling.getRegion(2))), mapped2_(mapped1_), combined_(mapped1_) {}

void CouplingJunctionSed::exchange(int level) {
  if (!isComplete() || !coupling_.opensAt(level)) return;
  const double t = regionOf(0).getCurrentRunTime();
  double t1 = 0.0;
  double t2 = 0.0;
  at(0).getSedimentValues(t, &t1, &upstream1Fractions_);
  at(1).getSedimentValues(t, &t2, &upstream2Fractions_);
  const std::vector<GrainClass>& downstreamClasses = grainClassesOf(&regionOf(2));
  // The two upstream regions may have their own grain classes; after the mapping both mixtures
  // have the downstream classes and can be combined entry by entry.
  mapGrainFractions(t1, upstream1Fractions_, grainClassesOf(&regionOf(0)), mapped1_,
                    downstreamClasses);
  mapGrainFractions(t2, upstream2Fractions_, grainClassesOf(&regionOf(1)), mapped2_,
                    downstreamClasses);
  combineValues(t1, mapped1_, t2, mapped2_, combined_);
  at(2).setSedimentValues(t, t1 + t2, &combined_);
}

// Loads of 3 and 1 with fractions 0.5 and 0.1 in a class give (3 * 0.5 + 1 * 0.1) / 4 = 0.4. When
// both inputs sum to 1, the result does too.
void CouplingJunctionSed::combineValues(double t1, const std::vector<double>& mapped1, double t2,
                                        const std::vector<double>& mapped2,
                                        std::vector<double>& combined) {
  // The sizes must agree before the loop indexes all three vectors together; on a mismatch the
  // function returns with combined unchanged.
  if (mapped1.size() != combined.size() || mapped2.size() != combined.size()) {
    getMessageReporter().report(
        1, "Mixture mapping within a junction was unsuccessful.\nProgram cannot continue.");
    return;
  }
  const double total = t1 + t2;
  // The test for a zero total guards the division when loads of opposite sign cancel, such as 2
  // and -2.
  const bool noLoad = (t1 <= 0.0 && t2 <= 0.0) || total == 0.0;
  for (std::size_t i = 0; i < combined.size(); ++i)
    combined[i] = noLoad ? 0.0 : (t1 * mapped1[i] + t2 * mapped2[i]) / total;
}

}  // namespace Korvella
