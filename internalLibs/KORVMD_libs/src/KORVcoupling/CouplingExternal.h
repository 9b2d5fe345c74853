// CouplingExternal (COUPLING type "external"): one of the engine's own regions coupled with a
// region the Domain does not step itself, an external program's (KORV_EXTERN) or a subsurface
// one. The Domain drives it once per global step: its entity exchanges, then the external side
// advances by iter_exchange steps as long as it is behind the domain's time. It never holds
// the own region back and is always two-way. Region names are compared upper-cased; a name
// that both keys give is the external side.
//
//   CouplingExternalHydr        value 1 both ways between the two interfaces (HYDRAULICS):
//                               at the external side's time into the own interface, at the
//                               own region's time into the external one; a received value
//                               beyond what the own interface carries is warned about once
//                               per external program
//   CouplingExternalSubsurface  (SUBSURFACE) the plane's water depths to the subsurface's
//                               boundary, the pore pressures of the subsurface to the plane's
//                               boundary, one retention curve for both (SubsurfaceInterfaces.h)
#pragma once

#include "KORVcoupling/InterfaceEntity.h"
#include "KORVcoupling/SubsurfaceInterfaces.h"

namespace Korvella {

class CouplingExternal : public ExternalCoupling {
public:
  CouplingExternal(const KORVparse::IRcoupling& block, const SubDomainList& subDomains);

  void updateTimeLevel() override {}
  // The external side while the time is ahead of it and it has not reached its end; any
  // other region always.
  bool canAdvance(SubDomain* asking, double time, double dt, AskedSubDomains& asked) override;
  SubDomain* getExternalSubDomain() const override { return external_; }
  int getIterExchange() const override { return iterExchange_; }
  SubDomain* getOwnSubDomain() const { return own_; }
  const KORVparse::IRcoupling& getBlock() const { return block_; }

private:
  const KORVparse::IRcoupling& block_;
  SubDomain* external_ = nullptr;
  SubDomain* own_ = nullptr;
  int iterExchange_ = 1;
};

class CouplingExternalHydr : public HydraulicEntity {
public:
  CouplingExternalHydr(const CouplingExternal& coupling, const KORVparse::IRcouplingsub& block);
  void exchange(int level) override;

private:
  // A received discharge beyond what the own interface carries (carriedDischarge): a warning,
  // once per external program; the value is taken all the same.
  void warnBeyondCarried(double discharge, double time);
};

class CouplingExternalSubsurface : public HydraulicEntity {
public:
  CouplingExternalSubsurface(const CouplingExternal& coupling,
                             const KORVparse::IRcouplingsub& block);
  void exchange(int level) override;

private:
  SubsurfaceDepthsBoundary* depths_ = nullptr;
  PorePressureBoundary* pores_ = nullptr;
};

}  // namespace Korvella
