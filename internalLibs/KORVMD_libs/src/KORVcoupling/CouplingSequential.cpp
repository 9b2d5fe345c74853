/*
 * Passes discharge and sediment from the outflow of one region to the inflow of the next and, in a
 * two-way coupling, hands the downstream values back. The coupling decides through canAdvance()
 * which region may step, while its entities only move values in exchange(). Index 0 is the
 * upstream side and index 1 the downstream side throughout, an order set by the constructor's
 * region list and by wantedOf(). Values are read and stamped at the upstream region's time.
 */
#include "KORVcoupling/CouplingSequential.h"

#include "KORVcoupling/GrainClassMapping.h"

#include "KORVcore/Assertions.h"
#include "KORVparse/couplings/IRcoupling.h"

namespace Korvella {

namespace {

const std::string pleaseCheck = std::string(checkTheCoupling) + ".";

// The upstream and downstream interfaces of a quantity block; the messages name the quantity.
std::vector<WantedInterface> wantedOf(const CouplingSequential& coupling,
                                      const KORVparse::IRcouplingsub& block,
                                      const std::string& quantity) {
  const auto missing = [&](const std::string& end) {
    return "A sequential coupling has no valid " + end + " interface defined (" + quantity +
           ")." + pleaseCheck;
  };
  return {{coupling.getRegion(0), block.upstream_interface, missing("upstream")},
          {coupling.getRegion(1), block.downstream_interface, missing("downstream")}};
}

}  // namespace

CouplingSequential::CouplingSequential(const KORVparse::IRcoupling& block,
                                       const SubDomainList& subDomains)
    : RegionCoupling(block, subDomains, {block.upstreamSubdomain, block.downstreamSubdomain}),
      timeTolerance_(block.espilon) {
  if (getRegion(0) == nullptr)
    reportError("A sequential coupling has no usptream subdomain defined." + pleaseCheck);
  else if (getRegion(1) == nullptr)
    reportError("A sequential coupling has no downstream subdomain defined." + pleaseCheck);
  attachToRegions();
  createEntities<CouplingSequentialHydr, CouplingSequentialSed>(*this);
  // Any text other than exactly "no" leaves the check on.
  if (block.check != "no") return;
  if (twoWayCoupling_)
    switchOffCheck();
  else
    reportError("The advance check can only be switched off (check = no) for a two-way coupling "
                "(two_way_coupling = yes): a one-way coupling must let the downstream subdomain "
                "wait for the upstream one.");
}

std::vector<SubDomain*> CouplingSequential::getDownstreamSubDomains() const {
  // A missing region gives an empty list rather than one holding a null pointer, so a caller can
  // loop over it without a test.
  if (getRegion(1) == nullptr) return {};
  return {getRegion(1)};
}

void CouplingSequential::switchOffCheck() {
  Coupling::switchOffCheck();
  checkOff_ = true;
}

// In a two-way coupling the question is passed to the other region, together with the list of
// those already asked. In a one-way coupling the upstream region never waits here; a downstream
// region at time 100 with a step of 10 waits until the upstream one is at 110, within the
// tolerance, or has ended.
bool CouplingSequential::canAdvance(SubDomain* asking, double time, double dt,
                                    AskedSubDomains& asked) {
  SubDomain* upstream = getRegion(0);
  if (twoWayCoupling_) {
    if (checkOff_) return true;
    return mayAllAdvance({asking == upstream ? getRegion(1) : upstream}, time, dt, asked);
  }
  if (asking == upstream) return true;
  return hasReached(upstream, time, dt, timeTolerance_, false);
}

CouplingSequentialHydr::CouplingSequentialHydr(const CouplingSequential& coupling,
                                               const KORVparse::IRcouplingsub& hydraulics)
    : HydraulicEntity(coupling, wantedOf(coupling, hydraulics, "HYDRAULICS"),
                      coupling.isTwoWay()) {}

void CouplingSequentialHydr::exchange(int level) {
  // The calls below need both interfaces and both regions, so an entity lacking one of them does
  // nothing.
  if (!isComplete()) return;
  const bool twoWay = coupling_.isTwoWay();
  if (twoWay && !coupling_.opensAt(level)) return;
  CouplingInterfaceHydr& upstream = at(0);
  CouplingInterfaceHydr& downstream = at(1);
  const double t = regionOf(0).getCurrentRunTime();
  // Setting and getting value 1 on the same interface concern different quantities: the downstream
  // side is given a discharge here and is asked for its water level below. The two directions
  // therefore cannot be merged into one copy.
  downstream.setCouplingValue1(t, upstream.getCouplingValue1(t));
  if (!twoWay) return;
  upstream.setCouplingValue1(t, downstream.getCouplingValue1(t));
  upstream.setCouplingValue2(t, downstream.getCouplingValue2(t));
  upstream.setCouplingValue3(t, downstream.getCouplingValue3(t));
}

CouplingSequentialSed::CouplingSequentialSed(const CouplingSequential& coupling,
                                             const KORVparse::IRcouplingsub& block)
    // The suspended-load part reports as the bed-load one does.
    : SedimentEntity(coupling, wantedOf(coupling, block, "BEDLOAD"), coupling.isTwoWay()),
      upstreamFractions_(noFractionsOf(coupling.getRegion(0))),
      downstreamFractions_(noFractionsOf(coupling.getRegion(1))) {}

void CouplingSequentialSed::exchange(int level) {
  if (!isComplete()) return;
  // The gate holds for two-way couplings only; a one-way coupling passes its load on whatever the
  // level.
  if (coupling_.isTwoWay() && !coupling_.opensAt(level)) return;
  const double t = regionOf(0).getCurrentRunTime();
  double total = 0.0;
  at(0).getSedimentValues(t, &total, &upstreamFractions_);
  // The fractions read above are in the upstream grain classes and have to be converted before the
  // downstream interface gets them. Both mixtures are members that serve as working storage from
  // one exchange to the next.
  mapGrainFractions(total, upstreamFractions_, grainClassesOf(&regionOf(0)), downstreamFractions_,
                    grainClassesOf(&regionOf(1)));
  at(1).setSedimentValues(t, total, &downstreamFractions_);
}

}  // namespace Korvella
