// CouplingBifurcation (COUPLING type "bifurcation"): one upstream region split into two
// downstream regions. The fixed share "factor_bifurcation" of the upstream discharge, bed load
// and suspended load goes to the first downstream region, the rest to the second (the loads
// mapped onto their grain classes); two-way, the upstream region receives the mean of the two
// downstream water-surface elevations and of their values 2.
//
// Advance: one-way, a downstream region waits until the upstream one has reached the end of
// the step or passed its end time; two-way, a downstream region waits until the upstream one
// may advance, the upstream one until both downstream ones may. The hydraulic exchange is
// gated (Coupling::opensAt) only two-way, like the sediment one; every value is stamped with
// the upstream region's time.
#pragma once

#include "KORVcoupling/InterfaceEntity.h"

#include "KORVcore/GrainMixture.h"

namespace Korvella {

class CouplingBifurcation : public RegionCoupling {
public:
  CouplingBifurcation(const KORVparse::IRcoupling& block, const SubDomainList& subDomains);
  bool canAdvance(SubDomain* asking, double time, double dt, AskedSubDomains& asked) override;
  // The share of the first downstream region.
  double getFactor() const { return factor_; }

private:
  double factor_ = 0.5;
};

class CouplingBifurcationHydr : public HydraulicEntity {
public:
  CouplingBifurcationHydr(const CouplingBifurcation& coupling,
                          const KORVparse::IRcouplingsub& block);
  void exchange(int level) override;

private:
  double factor_;
};

// The bed-load (BEDLOAD) or suspended-load (SUSPENSION) part; both alike.
class CouplingBifurcationSed : public SedimentEntity {
public:
  CouplingBifurcationSed(const CouplingBifurcation& coupling,
                         const KORVparse::IRcouplingsub& block);
  void exchange(int level) override;

private:
  double factor_;
  GrainMixture upstreamFractions_;
  GrainMixture downstream1Fractions_;
  GrainMixture downstream2Fractions_;
};

}  // namespace Korvella
