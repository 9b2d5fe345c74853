/*
 * Joins three river chains at a point by moving each end element towards a common water level. The
 * constructor checks the regions and the relaxation time before it creates the hydraulic entity,
 * which looks up the three end elements once and keeps pointers to them. At each open exchange,
 * balance computes discharges and momentum fluxes from those ends alone, and the results are then
 * written to the three connection interfaces. Because all values are computed before the first is
 * written, no chain sees a half-finished exchange.
 */
#include "KORVcoupling/CouplingConfluenceWSE.h"

#include "KORVcore/KorvTools.h"
#include "KORVparse/couplings/IRcoupling.h"
#include "KorvException.h"

#include <cmath>

namespace Korvella {

namespace {

const std::string pleaseCheck = std::string(checkTheCoupling) + ".";

}  // namespace

CouplingConfluenceWSE::CouplingConfluenceWSE(const KORVparse::IRcoupling& block,
                                             const SubDomainList& subDomains)
    : ChainJointCoupling(block, subDomains,
                         {block.upstreamSubdomain1, block.upstreamSubdomain2,
                          block.downstreamSubdomain},
                         "junction_wse") {
  if (getRegion(0) == nullptr)
    reportError("A junction_wse coupling has no KorvChain subdomain up defined." + pleaseCheck);
  else if (getRegion(1) == nullptr || getRegion(2) == nullptr)
    reportError("A junction_wse coupling has no Korvchain subdomain down defined.\nPlease check "
                "the definition of the coupling.\nProgran can not continue.");
  printSeries_ = block.printSeries;
  // Written as a negated comparison so that a NaN is refused as well as zero and negative values;
  // balance divides by tau. After a refusal there is no hydraulic entity.
  if (!(block.tau > 0.0))
    reportError("The relaxation time tau = " + KORVtools::toString(block.tau) +
                " s of a confluence_wse coupling must be positive.");
  else if (hasHydraulicsBlock())
    hydraulicEntity_ = std::make_unique<CouplingConfluenceWSEHydr>(*this, *block.couplinghyd_ptr);
}

CouplingConfluenceWSEHydr::CouplingConfluenceWSEHydr(const CouplingConfluenceWSE& coupling,
                                                     const KORVparse::IRcouplingsub& block)
    : HydraulicEntity(
          coupling,
          {{coupling.getRegion(0), block.upstream_interface1,
            "A junction_wse coupling has no valid usptream interface defined." + pleaseCheck},
           {coupling.getRegion(1), block.upstream_interface2,
            "A junction_wse coupling has no valid downstream interface defined." + pleaseCheck},
           {coupling.getRegion(2), block.downstream_interface,
            "A junction_wse coupling has no valid downstream interface defined." + pleaseCheck}},
          false),
      tau_(coupling.getBlock().tau) {
  if (!isComplete()) return;
  // Filled in order and abandoned at the first region that is no chain, so a set ends_[2] means
  // all three are set.
  for (std::size_t i = 0; i < ends_.size(); ++i) {
    const CoupledChain* chain = coupling.getChain(i);
    if (chain == nullptr) return;
    ends_[i] = &CouplingConfluenceWSE::endAt(*chain, at(i));
  }
}

CouplingConfluenceWSEHydr::Exchange CouplingConfluenceWSEHydr::balance(
    const std::array<const ChainEnd*, 3>& ends, const std::array<bool, 3>& downstream, double tau) {
  double common = 0.0;
  for (const ChainEnd* end : ends) common += end->getWaterLevel();
  // The three levels weigh the same, whatever the size of the elements: 10.0, 10.3 and 10.6 give
  // 10.3.
  common *= 0.3333333333333333;
  std::array<double, 3> area{};
  std::array<double, 3> commonArea{};
  Exchange result{};
  std::array<double, 3>& q = result.discharge;
  double in = 0.0;
  double out = 0.0;
  for (std::size_t i = 0; i < 3; ++i) {
    const ChainEnd& end = *ends[i];
    const double length = end.getLength();
    area[i] = end.getWettedArea(end.getWaterLevel());
    commonArea[i] = end.getWettedArea(common);
    // Positive when the element lies below the common level and has to take in water. Growing from
    // 50 to 56 m2 over a length of 100 m with tau = 60 s needs 10 m3/s.
    q[i] = (commonArea[i] - area[i]) * length / tau;
    if (q[i] < 0.0 && std::fabs(q[i]) > std::fabs(area[i] * length)) q[i] = -area[i] * length;
    (q[i] >= 0.0 ? in : out) += q[i];
  }
  KORV_ASSERT(out <= 0.0, "KORVcoupling/CouplingConfluenceWSE", "sumQout <= 0.0");
  KORV_ASSERT(in >= 0.0, "KORVcoupling/CouplingConfluenceWSE", "sumQin >= 0.0");
  // The larger side is scaled down to the smaller one. For 10, -4 and -16 the inflow is 10 and the
  // outflow 20, so the outflows are halved to -2 and -8. If one side is zero, all three become
  // zero. Neither division meets a zero, since a negative discharge implies out < 0 and a positive
  // one in > 0.
  for (double& discharge : q) {
    if (in < std::fabs(out) && discharge < 0.0) discharge = -std::fabs(discharge / out * in);
    if (in >= std::fabs(out) && discharge > 0.0) discharge = std::fabs(discharge / in * out);
  }
  // Has to be summed before the signs are turned below, while positive still means into the
  // element for all three.
  const double sum = q[0] + q[1] + q[2];
  KORV_ASSERT(std::fabs(sum) < 1e-10, "KORVcoupling/CouplingConfluenceWSE",
              "error at flux balancing in coupling. Fkuxes do not sum up to zero:  " +
                  KORVtools::toString(sum) + " fluxHUp: " + KORVtools::toString(q[0]) +
                  " fluxHDown1: " + KORVtools::toString(q[1]) +
                  " fluxHDown2: " + KORVtools::toString(q[2]));
  for (std::size_t i = 0; i < 3; ++i) {
    // Water entering a chain through its downstream end runs against the chain's direction, so an
    // inflow of 10 becomes -10 there.
    if (downstream[i]) q[i] = -q[i];
    // None for a nearly dry end, nor for one whose bed lies above the common level.
    const bool carries = ends[i]->hasSlices() && area[i] > 0.1 && commonArea[i] > 0.0;
    // The square makes the momentum flux positive whichever way the water runs: 10 or -10 m3/s
    // through 50 m2 gives 2 m4/s2.
    result.momentum[i] = carries ? q[i] * q[i] / commonArea[i] : 0.0;
  }
  return result;
}

void CouplingConfluenceWSEHydr::exchange(int level) {
  // The last end stands for all three, as the constructor fills them in order.
  if (ends_[2] == nullptr || !coupling_.opensAt(level)) return;
  const std::array<bool, 3> downstream = {at(0).isAtDownstreamEnd(), at(1).isAtDownstreamEnd(),
                                          at(2).isAtDownstreamEnd()};
  const Exchange values = balance(ends_, downstream, tau_);
  // All three interfaces are stamped with the first chain's time.
  const double t = regionOf(0).getCurrentRunTime();
  KORV_ASSERT(std::fabs(t - regionOf(1).getCurrentRunTime()) < 1e-6,
              "KORVcoupling/CouplingConfluenceWSE",
              "std::fabs(getKorvChainSubUp()->getCurrentRunTime() - "
              "getKorvChainSubDown1()->getCurrentRunTime()) < 1E-6");
  for (std::size_t i = 0; i < 3; ++i) at(i).setCouplingValue1(t, values.discharge[i]);
  for (std::size_t i = 0; i < 3; ++i) at(i).setCouplingValue2(t, values.momentum[i]);
}

}  // namespace Korvella

