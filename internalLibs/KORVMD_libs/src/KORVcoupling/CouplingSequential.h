// CouplingSequential (COUPLING type "sequential"): the downstream boundary of one region joined
// to the upstream boundary of the next. The upstream region gives its outflow discharge, bed
// load and suspended load; two-way, the downstream region gives back its water-surface
// elevation (and what a 2D inflow adds as values 2 and 3), so that backwater reaches the
// upstream region.
//
// Advance: one-way, the downstream region waits until the upstream one has reached the end of
// the step ("espilon" the tolerance) or its end time; two-way, each waits until the other may
// advance, so both run in the same pass of the Domain's loop, unless "check" is "no".
// Exchange, at the upstream region's time: one-way at every sub-step; two-way at the gated
// ones (Coupling::opensAt); sediment goes downstream only, mapped onto the downstream grain
// classes.
#pragma once

#include "KORVcoupling/InterfaceEntity.h"

#include "KORVcore/GrainMixture.h"

namespace Korvella {

class CouplingSequential : public RegionCoupling {
public:
  CouplingSequential(const KORVparse::IRcoupling& block, const SubDomainList& subDomains);

  bool canAdvance(SubDomain* asking, double time, double dt, AskedSubDomains& asked) override;
  bool isSequential() const override { return true; }
  SubDomain* getUpstreamSubDomain() const override { return getRegion(0); }
  std::vector<SubDomain*> getDownstreamSubDomains() const override;
  // Only a two-way coupling may drop its mutual check (a defect otherwise).
  void switchOffCheck() override;

  double getTimeTolerance() const { return timeTolerance_; }
  bool isCheckOff() const { return checkOff_; }

private:
  double timeTolerance_;
  bool checkOff_ = false;
};

class CouplingSequentialHydr : public HydraulicEntity {
public:
  CouplingSequentialHydr(const CouplingSequential& coupling,
                         const KORVparse::IRcouplingsub& hydraulics);
  void exchange(int level) override;
};

// The bed-load (BEDLOAD) or suspended-load (SUSPENSION) part; both alike.
class CouplingSequentialSed : public SedimentEntity {
public:
  CouplingSequentialSed(const CouplingSequential& coupling, const KORVparse::IRcouplingsub& block);
  void exchange(int level) override;

private:
  GrainMixture upstreamFractions_;
  GrainMixture downstreamFractions_;
};

}  // namespace Korvella
