/*
 * Joins one region of the engine with one that is stepped from outside, and carries their values
 * across at each exchange. The constructor looks up both regions, attaches the coupling to those
 * it found and builds one hydraulic entity, of the subsurface kind or the plain one. Each entity
 * holds two interfaces in a fixed order, index 0 for the external side and index 1 for the own
 * side, and exchange relies on that order. Faults of the set-up are reported and construction
 * carries on, so the later steps check for null regions and incomplete interfaces themselves.
 */
#include "KORVcoupling/CouplingExternal.h"

#include "KORVcoupling/ExternalSubDomain.h"
#include "KORVcore/MessageReporter.h"
#include "KorvException.h"
#include "KORVparse/couplings/IRcoupling.h"
#include "KORVparse/subsurface/LatticeGeometry.h"

#include <cmath>
#include <sstream>

namespace Korvella {

namespace {

const std::string pleaseCheck = std::string(checkTheCoupling) + ".";

}  // namespace

CouplingExternal::CouplingExternal(const KORVparse::IRcoupling& block,
                                   const SubDomainList& subDomains)
    : block_(block) {
  // The result has the order of the names asked for, so found[0] is the external region and
  // found[1] the own one; a null entry means that the name matched no region.
  const std::vector<SubDomain*> found =
      findNamedSubDomains(subDomains, {block.externalSubdomain, block.korvellaSubdomain}, true);
  external_ = found[0];
  own_ = found[1];
  // Only the first missing region is reported: with both missing, the message names
  // external_subdomain alone.
  if (external_ == nullptr)
    reportCouplingError(block, "An external coupling has no 'external_subdomain' defined: '" +
                                   block.externalSubdomain + "' names no region (the regions: " +
                                   regionNames(subDomains) + ")." + pleaseCheck);
  else if (own_ == nullptr)
    reportCouplingError(block, "An external coupling has no 'korvella_subdomain' defined: '" +
                                   block.korvellaSubdomain + "' names no region (the regions: " +
                                   regionNames(subDomains) + ")." + pleaseCheck);
  // The null check is needed because construction goes on once a missing region has been reported.
  for (SubDomain* region : {external_, own_})
    if (region != nullptr) region->attachCoupling(this);
  iterExchange_ = block.iterExchange;
  twoWayCoupling_ = true;
  printSeries_ = block.printSeries;
  // After the report the count is raised to 1, so getIterExchange never returns less:
  // iter_exchange = 0 is reported and then handled as 1.
  if (iterExchange_ < 1) {
    reportCouplingError(block, "iter_exchange = " + std::to_string(iterExchange_) +
                                   ": the external side must advance by at least one step "
                                   "between two exchanges.");
    iterExchange_ = 1;
  }
  // A subsurface block takes precedence: when both blocks are present, the plain hydraulic one is
  // not used.
  if (block.coupling_subsurface_ptr != nullptr)
    hydraulicEntity_ =
        std::make_unique<CouplingExternalSubsurface>(*this, *block.coupling_subsurface_ptr);
  else if (block.couplinghyd_ptr != nullptr)
    hydraulicEntity_ = std::make_unique<CouplingExternalHydr>(*this, *block.couplinghyd_ptr);
}

bool CouplingExternal::canAdvance(SubDomain* asking, double time, double, AskedSubDomains&) {
  // Without an external region, or when another region asks, nothing is held back.
  if (asking != external_ || external_ == nullptr) return true;
  const double reached = external_->getCurrentRunTime();
  // With the external side at 10 s and its end at 100 s, a time of 12 s gives true and a time of
  // 10 s false; once it has reached 100 s the answer stays false.
  return time > reached && reached < external_->getEndTime();
}

CouplingExternalHydr::CouplingExternalHydr(const CouplingExternal& coupling,
                                           const KORVparse::IRcouplingsub& block)
    : HydraulicEntity(
          coupling, coupling.getBlock(),
          {{coupling.getExternalSubDomain(), block.external_interface,
            "An 'external_coupling' has no valid 'external_interface' defined." + pleaseCheck},
           {coupling.getOwnSubDomain(), block.korvella_interface,
            "An 'external_coupling' has no valid 'korvella_interface' defined." + pleaseCheck}},
          true) {}

// Each direction uses the clock of the side that offers the value. With the external side at 60 s
// and the own region at 50 s, the received value is entered at 60 s and the own value is read and
// sent at 50 s.
void CouplingExternalHydr::exchange(int) {
  if (!isComplete()) return;
  CouplingInterfaceHydr& external = at(0);
  CouplingInterfaceHydr& own = at(1);
  const double externalTime = regionOf(0).getCurrentRunTime();
  const double received = external.getCouplingValue1(externalTime);
  warnBeyondCarried(received, externalTime);
  own.setCouplingValue1(externalTime, received);
  const double ownTime = regionOf(1).getCurrentRunTime();
  external.setCouplingValue1(ownTime, own.getCouplingValue1(ownTime));
}

void CouplingExternalHydr::warnBeyondCarried(double discharge, double time) {
  const std::optional<CouplingInterfaceHydr::DischargeBound> bound = at(1).carriedDischarge(regionOf(1));
  // The absolute value is compared, so with a bound of 50 both 80 and -80 go on to the warning.
  // The negated comparison also returns for a NaN, which is greater than nothing.
  if (!bound || !(std::fabs(discharge) > bound->discharge)) return;
  auto* peer = dynamic_cast<ExternalSubDomain*>(&regionOf(0));
  // Asked only after the bound is exceeded, so plausible values never touch the peer's record of
  // the first implausible one.
  if (peer != nullptr && !peer->firstImplausibleValue()) return;
  std::ostringstream text;
  text << "The external program '" << regionOf(0).getSubDomainName() << "' sent the discharge " << discharge
       << " m3/s for its boundary '" << at(0).getInterfaceName() << "' at t = " << time
       << " s, but the boundary '" << at(1).getInterfaceName() << "' of the region '"
       << regionOf(1).getSubDomainName() << "' that takes it carries at most about " << bound->discharge
       << " m3/s (" << bound->basis
       << "). Does the program send in other units, with the wrong sign or for another boundary? Further such "
          "values of this program are not warned about.";
  getMessageReporter().report(2, text.str());
}

CouplingExternalSubsurface::CouplingExternalSubsurface(const CouplingExternal& coupling,
                                                       const KORVparse::IRcouplingsub& block)
    : HydraulicEntity(
          coupling, coupling.getBlock(),
          {{coupling.getExternalSubDomain(), block.external_interface,
            "An 'external' coupling has no valid korvsub-interface defined." + pleaseCheck,
            coupling.getOwnSubDomain()},
           {coupling.getOwnSubDomain(), block.korvella_interface,
            "An 'external' coupling has no valid korvplane-interface defined." + pleaseCheck}},
          true) {
  // An incomplete pair leaves depths_ and pores_ null, and exchange then does nothing.
  if (!isComplete()) return;
  depths_ = dynamic_cast<SubsurfaceDepthsBoundary*>(&at(0));
  pores_ = dynamic_cast<PorePressureBoundary*>(&at(1));
  if (depths_ == nullptr)
    reportCouplingError(block_, "The interface '" + block.external_interface +
                                    "' of the subsurface region is no boundary fed with 2D "
                                    "water depths.");
  if (pores_ == nullptr)
    reportCouplingError(block_, "The interface '" + block.korvella_interface +
                                    "' of the plane is no boundary taking pore pressures.");
  // The retention curve comes from the depths boundary, so without it there is none to hand to the
  // plane.
  if (depths_ == nullptr) return;
  const RetentionCurve* curve = depths_->getRetentionCurve();
  KORV_ASSERT(curve != nullptr, "KORVcoupling/CouplingExternal",
              "depthsCoupling->getRetentionCurve() != nullptr");
  auto* plane = dynamic_cast<RetentionCurveUser*>(&regionOf(1));
  // Both a region that cannot use a retention curve and one that refuses this curve lead to the
  // same error.
  if (plane == nullptr || !plane->useRetentionCurve(*curve))
    reportCouplingError(block_, KORVparse::planeWithoutMorphologyText(regionOf(1).getSubDomainName(),
                                                                      regionOf(0).getSubDomainName()));
}

// The order matters: the depths are refreshed from the plane first, because the pore pressures are
// then updated through that same depths boundary.
void CouplingExternalSubsurface::exchange(int) {
  if (depths_ == nullptr || pores_ == nullptr) return;
  depths_->refreshDepthsFrom(regionOf(1));
  pores_->updatePorePressures(*depths_);
}

}  // namespace Korvella
