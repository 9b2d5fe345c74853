/*
 * Splits what arrives at one upstream region between two downstream regions by a fixed factor. The
 * coupling resolves its regions and creates the entities, which then do the work in their exchange
 * calls: each reads interface 0, divides the value and writes interfaces 1 and 2. In two-way mode
 * the hydraulic entity also carries averaged downstream values back to interface 0, whereas the
 * sediment entity passes nothing upstream.
 */
#include "KORVcoupling/CouplingBifurcation.h"

#include "KORVcoupling/GrainClassMapping.h"

#include "KORVparse/couplings/IRcoupling.h"

namespace Korvella {

namespace {

const std::string pleaseCheck = std::string(checkTheCoupling) + "!";

std::string missingSubDomain(const std::string& which) {
  return "A bifurcation coupling has no subdomain '" + which + "' defined." + pleaseCheck;
}

// The order of this list fixes what the exchanges mean by at(0), at(1) and at(2): upstream, first
// downstream, second downstream. It matches the region order given to RegionCoupling, so
// regionOf(i) and getRegion(i) agree.
std::vector<WantedInterface> wantedOf(const CouplingBifurcation& coupling,
                                              const KORVparse::IRcouplingsub& block) {
  const auto missing = [](const std::string& key) {
    return "A bifurcation coupling has no valid '" + key + "' defined." + pleaseCheck;
  };
  return {{coupling.getRegion(0), block.upstream_interface, missing("upstream_interface")},
          {coupling.getRegion(1), block.downstream_interface1, missing("downstream_interface1")},
          {coupling.getRegion(2), block.downstream_interface2, missing("downstream_interface2")}};
}

}  // namespace

CouplingBifurcation::CouplingBifurcation(const KORVparse::IRcoupling& block,
                                         const SubDomainList& subDomains)
    : RegionCoupling(block, subDomains,
                     {block.upstreamSubdomain, block.downstreamSubdomain1,
                      block.downstreamSubdomain2}) {
  // At most one missing region is reported, the first in the order upstream, downstream1,
  // downstream2.
  if (getRegion(0) == nullptr)
    reportError(missingSubDomain("upstream"));
  else if (getRegion(1) == nullptr)
    reportError(missingSubDomain("downstream1"));
  else if (getRegion(2) == nullptr)
    reportError(missingSubDomain("downstream2"));
  attachToRegions();
  // Must come before createEntities: the entities copy the factor in their constructors and would
  // otherwise keep the default 0.5.
  factor_ = block.factorBifurcation;
  createEntities<CouplingBifurcationHydr, CouplingBifurcationSed>(*this);
}

bool CouplingBifurcation::canAdvance(SubDomain* asking, double time, double dt,
                                     AskedSubDomains& asked) {
  SubDomain* upstream = getRegion(0);
  // The two downstream regions do not ask each other here; each asks the upstream region, which in
  // turn asks both of them.
  if (twoWayCoupling_) {
    if (asking != upstream) return mayAllAdvance({upstream}, time, dt, asked);
    return mayAllAdvance({getRegion(1), getRegion(2)}, time, dt, asked);
  }
  return asking == upstream || hasReached(upstream, time, dt, 1e-6, true);
}

CouplingBifurcationHydr::CouplingBifurcationHydr(const CouplingBifurcation& coupling,
                                                 const KORVparse::IRcouplingsub& block)
    : HydraulicEntity(coupling, wantedOf(coupling, block), coupling.isTwoWay()),
      factor_(coupling.getFactor()) {}

void CouplingBifurcationHydr::exchange(int level) {
  if (!isComplete()) return;
  const bool twoWay = coupling_.isTwoWay();
  if (twoWay && !coupling_.opensAt(level)) return;
  const double t = regionOf(0).getCurrentRunTime();
  const double q = at(0).getCouplingValue1(t);
  const double q1 = q * factor_;
  // Taking the rest instead of a second product keeps the two parts adding up to q. With q = 100
  // and a factor of 0.3 they are 30 and 70.
  const double q2 = q - q1;
  if (!twoWay) {
    at(1).setCouplingValue1(t, q1);
    at(2).setCouplingValue1(t, q2);
    return;
  }
  // The downstream values are read before anything is written to those interfaces, so the means
  // sent upstream come from the state before this exchange.
  const double level1 = at(1).getCouplingValue1(t);
  const double level2 = at(2).getCouplingValue1(t);
  const double value2Of1 = at(1).getCouplingValue2(t);
  at(1).getCouplingValue3(t);
  const double value2Of2 = at(2).getCouplingValue2(t);
  at(2).getCouplingValue3(t);
  at(1).setCouplingValue1(t, q1);
  at(2).setCouplingValue1(t, q2);
  // A plain mean, not weighted by the factor: levels of 10.2 and 10.4 give 10.3 whatever the
  // split.
  at(0).setCouplingValue1(t, (level1 + level2) * 0.5);
  at(0).setCouplingValue2(t, (value2Of1 + value2Of2) * 0.5);
  at(0).setCouplingValue3(t, 0.0);
}

CouplingBifurcationSed::CouplingBifurcationSed(const CouplingBifurcation& coupling,
                                               const KORVparse::IRcouplingsub& block)
    : SedimentEntity(coupling, wantedOf(coupling, block), coupling.isTwoWay()),
      factor_(coupling.getFactor()), upstreamFractions_(noFractionsOf(coupling.getRegion(0))),
      downstream1Fractions_(noFractionsOf(coupling.getRegion(1))),
      downstream2Fractions_(noFractionsOf(coupling.getRegion(2))) {}

// Both shares carry the composition of the upstream load; only the amounts differ. A total of 2
// with a factor of 0.25 gives 0.5 and 1.5.
void CouplingBifurcationSed::exchange(int level) {
  if (!isComplete()) return;
  if (coupling_.isTwoWay() && !coupling_.opensAt(level)) return;
  const double t = regionOf(0).getCurrentRunTime();
  double total = 0.0;
  at(0).getSedimentValues(t, &total, &upstreamFractions_);
  const double t1 = total * factor_;
  const double t2 = (1.0 - factor_) * total;
  const std::vector<GrainClass>& upstreamClasses = grainClassesOf(&regionOf(0));
  // The fractions read above count by the upstream region's grain classes, so they are mapped onto
  // each downstream region's own classes before being handed over.
  mapGrainFractions(t1, upstreamFractions_, upstreamClasses, downstream1Fractions_,
                    grainClassesOf(&regionOf(1)));
  mapGrainFractions(t2, upstreamFractions_, upstreamClasses, downstream2Fractions_,
                    grainClassesOf(&regionOf(2)));
  at(1).setSedimentValues(t, t1, &downstream1Fractions_);
  at(2).setSedimentValues(t, t2, &downstream2Fractions_);
}

}  // namespace Korvella
