/*
 * Joins two chain ends by computing one flux through their common face and writing it to both
 * interfaces. The coupling's constructor checks the two regions and, if the block has hydraulics,
 * makes the entity that looks up both ends once and reuses them at each exchange. Both sides get
 * the mass flux of the same call, up to its sign, and each also gets the water level at the face
 * as seen from its own end.
 */
#include "KORVcoupling/CouplingRiemann.h"

#include "KORVparse/couplings/IRcoupling.h"
#include "KorvException.h"

#include <cmath>

namespace Korvella {

namespace {

const std::string pleaseCheck = std::string(checkTheCoupling) + ".";

// The level at the face that the end `to` sees: between the two end levels, weighted as if the
// face lay between two full elements of their lengths; a dry end `from` above `to` counts with
// the level of `to` (as a dry neighbour of an inner edge).
double levelAtFace(const ChainEnd& from, double fromMinWaterDepth, const ChainEnd& to) {
  double far = from.getWaterLevel();
  const bool dry = far - from.getGroundLevel() <= fromMinWaterDepth;
  if (dry && far > to.getWaterLevel()) far = to.getWaterLevel();
  const double near = to.getWaterLevel();
  const double lengths = from.getLength() + to.getLength();
  // The negated form also catches lengths that are not numbers; the plain mean then avoids a
  // division by zero.
  if (!(lengths > 0.0)) return 0.5 * (near + far);
  // Each level is weighted with the length of the other element, so the shorter one counts more.
  // With near 4.0 on a length of 100 and far 5.0 on 300, the face gets (4.0 * 300 + 5.0 * 100) /
  // 400 = 4.25.
  return (near * from.getLength() + far * to.getLength()) / lengths;
}

}  // namespace

CouplingRiemann::CouplingRiemann(const KORVparse::IRcoupling& block,
                                 const SubDomainList& subDomains)
    : ChainJointCoupling(block, subDomains, {block.upstreamSubdomain, block.downstreamSubdomain},
                         "riemann") {
  if (getRegion(0) == nullptr)
    reportError("A riemann coupling has no KorvChain subdomain up defined." + pleaseCheck);
  else if (getRegion(1) == nullptr)
    reportError("A riemann coupling has no Korvchain subdomain down defined.\nPlease check the "
                "definition of the coupling.\nProgran can not continue.");
  printSeries_ = block.printSeries;
  if (hasHydraulicsBlock())
    hydraulicEntity_ = std::make_unique<CouplingRiemannHydr>(*this, *block.couplinghyd_ptr);
}

CouplingRiemannHydr::CouplingRiemannHydr(const CouplingRiemann& coupling,
                                         const KORVparse::IRcouplingsub& block)
    : HydraulicEntity(
          coupling,
          {{coupling.getRegion(0), block.upstream_interface,
            "A connection coupling has no valid usptream interface defined." + pleaseCheck},
           {coupling.getRegion(1), block.downstream_interface,
            "A connection coupling has no valid downstream interface defined." + pleaseCheck}},
          false),
      momentumFactorUp_(coupling.getBlock().momentumFactorUp),
      momentumFactorDown_(coupling.getBlock().momentumFactorDown) {
  const CoupledChain* upstream = coupling.getChain(0);
  const CoupledChain* downstream = coupling.getChain(1);
  // Leaving here keeps both end pointers null, and exchange() then does nothing. It tests only the
  // upstream one, which is enough because the two are set together.
  if (!isComplete() || upstream == nullptr || downstream == nullptr) return;
  upstreamEnd_ = &CouplingRiemann::endAt(*upstream, at(0));
  downstreamEnd_ = &CouplingRiemann::endAt(*downstream, at(1));
}

void CouplingRiemannHydr::exchange(int level) {
  if (upstreamEnd_ == nullptr || !coupling_.opensAt(level)) return;
  // Two downstream ends count discharge in opposite directions. A second discharge of 8 then
  // enters the flux as -8, and a mass flux of 3 is stored as 3 at the first interface and -3 at
  // the second.
  const double sign = at(0).isAtDownstreamEnd() && at(1).isAtDownstreamEnd() ? -1.0 : 1.0;
  const double qUp = upstreamEnd_->getDischarge();
  const double qDown = sign * downstreamEnd_->getDischarge();
  const double minWaterDepth =
      (regionOf(0).getMinWaterDepth() + regionOf(1).getMinWaterDepth()) * 0.5;
  double massFlux = 0.0;
  double momentumFlux = 0.0;
  upstreamEnd_->computeFaceFlux(*downstreamEnd_, minWaterDepth, qUp, qDown, massFlux,
                                momentumFlux);
  const double t = regionOf(0).getCurrentRunTime();
  // Both interfaces are stamped with the first region's time, so the two clocks have to agree.
  KORV_ASSERT(std::fabs(t - regionOf(1).getCurrentRunTime()) < 1e-6, "KORVcoupling/CouplingRiemann",
              "std::fabs(getKorvChainSubUp()->getCurrentRunTime() - "
              "getKorvChainSubDown()->getCurrentRunTime()) < 1E-6");
  at(0).setCouplingValue1(t, massFlux);
  at(1).setCouplingValue1(t, sign * massFlux);
  at(0).setCouplingValue2(t, momentumFlux * momentumFactorUp_);
  at(1).setCouplingValue2(t, momentumFlux * momentumFactorDown_);
  // Value 3 swaps the roles of the ends from one side to the other. The minimum depth passed is
  // that of the far region, since only the far end is tested for being dry.
  at(0).setCouplingValue3(
      t, levelAtFace(*downstreamEnd_, regionOf(1).getMinWaterDepth(), *upstreamEnd_));
  at(1).setCouplingValue3(
      t, levelAtFace(*upstreamEnd_, regionOf(0).getMinWaterDepth(), *downstreamEnd_));
}

}  // namespace Korvella
