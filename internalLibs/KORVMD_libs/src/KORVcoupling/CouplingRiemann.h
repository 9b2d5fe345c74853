// CouplingRiemann (COUPLING type "riemann"): two river chains joined through the face between
// their end elements. The water crossing the face is the flux of the chains' own inner edges
// (the explicit Roe solver), so it may flow either way whatever the order of the regions; the
// connection boundaries at both ends (coupling_connection) take the mass flux as value 1 and
// the momentum flux, times the block's momentum factor of their side, as value 2. Two chains
// facing each other with their downstream ends exchange with the second chain's discharge and
// mass flux turned round.
#pragma once

#include "KORVcoupling/ChainJointCoupling.h"
#include "KORVcoupling/InterfaceEntity.h"

namespace Korvella {

class CouplingRiemann : public ChainJointCoupling {
public:
  CouplingRiemann(const KORVparse::IRcoupling& block, const SubDomainList& subDomains);
};

class CouplingRiemannHydr : public HydraulicEntity {
public:
  CouplingRiemannHydr(const CouplingRiemann& coupling, const KORVparse::IRcouplingsub& block);
  // Gated; the chains must be at the same time (a defect otherwise).
  void exchange(int level) override;

private:
  const ChainEnd* upstreamEnd_ = nullptr;
  const ChainEnd* downstreamEnd_ = nullptr;
  double momentumFactorUp_;
  double momentumFactorDown_;
};

}  // namespace Korvella
