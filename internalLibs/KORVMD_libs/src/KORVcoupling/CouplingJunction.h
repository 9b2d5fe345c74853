// CouplingJunction (COUPLING type "junction"): two upstream regions flowing into one
// downstream region at a confluence. The downstream region receives the sum of the upstream
// discharges and the combined bed load and suspended load (each mapped onto its grain classes
// first); two-way, both upstream regions receive the downstream water-surface elevation and
// its values 2 and 3.
//
// Advance: one-way, the downstream region waits for both upstream regions (one past its end
// never holds it back); two-way, an upstream region waits until the downstream one may
// advance, the downstream one until both upstream ones may. Every exchange is gated
// (Coupling::opensAt) and stamped with the first upstream region's time.
#pragma once

#include "KORVcoupling/InterfaceEntity.h"

#include "KORVcore/GrainMixture.h"

namespace Korvella {

class CouplingJunction : public RegionCoupling {
public:
  CouplingJunction(const KORVparse::IRcoupling& block, const SubDomainList& subDomains);
  bool canAdvance(SubDomain* asking, double time, double dt, AskedSubDomains& asked) override;
};

class CouplingJunctionHydr : public HydraulicEntity {
public:
  CouplingJunctionHydr(const CouplingJunction& coupling, const KORVparse::IRcouplingsub& block);
  void exchange(int level) override;
};

// The bed-load (BEDLOAD) or suspended-load (SUSPENSION) part; both alike.
class CouplingJunctionSed : public SedimentEntity {
public:
  CouplingJunctionSed(const CouplingJunction& coupling, const KORVparse::IRcouplingsub& block);
  void exchange(int level) override;

  // The combined fractions of the loads t1 and t2 with their fractions in the downstream
  // classes: weighted by the loads; all 0 when neither load is positive or they cancel.
  static void combineValues(double t1, const std::vector<double>& mapped1, double t2,
                            const std::vector<double>& mapped2, std::vector<double>& combined);

private:
  GrainMixture upstream1Fractions_;
  GrainMixture upstream2Fractions_;
  GrainMixture mapped1_;
  GrainMixture mapped2_;
  GrainMixture combined_;
};

}  // namespace Korvella
