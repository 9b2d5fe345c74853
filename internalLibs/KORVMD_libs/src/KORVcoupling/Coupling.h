// What the Domain and its time loop need of a coupling: the root class Coupling with its
// per-quantity parts (CouplingEntity), the exchange at a time level and the end of the run.
// The kinds (sequential, junction, bifurcation, Riemann, confluence, lateral, external) derive
// from it and are made by the makers registered with the Domain (KORVrun/DomainKinds.h).
#pragma once

#include "KORVcoupling/SubDomain.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvella {

// One quantity of a coupling (hydraulics, bed load or suspended load): the interfaces it serves
// and the values it moves between them.
class CouplingEntity {
public:
  virtual ~CouplingEntity() = default;
  // With the coupling's print-series flag, once the run has taken up its restarts: every series
  // of the entity begins its file, which takes each row as it comes (BoundarySerie::printSerie).
  virtual void beginSeries() = 0;
  // After the run: those files end.
  virtual void writeSeries() = 0;
  // Moves the values at that level (see Coupling::exchangeData).
  virtual void exchange(int level) = 0;
  // Whether one of the entity's interfaces has exactly that name.
  virtual bool usesInterface(const std::string& name) const = 0;
  // Reports (level 1) every interface the entity did not find.
  virtual void checkInterfaces() = 0;
};

class Coupling {
public:
  virtual ~Coupling() = default;

  // At every global step, after the sub-domains got their levels: the coupling's level becomes
  // the largest level of its sub-domains (an external coupling keeps none).
  virtual void updateTimeLevel() = 0;
  // Whether the asking sub-domain may advance from time by dt as far as this coupling goes;
  // asked holds the sub-domains of the question so far (SubDomain::canAdvance). A coupling that
  // makes its sub-domains wait for each other asks the others through their own canAdvance.
  virtual bool canAdvance(SubDomain* asking, double time, double dt,
                          AskedSubDomains& asked) = 0;
  // True for the couplings that pass values in one direction: sequential and external.
  virtual bool isSequential() const { return false; }

  // For the Domain's check of short circuits (sequential kinds): the sub-domain the values come
  // from and those they go to; none by default.
  virtual SubDomain* getUpstreamSubDomain() const { return nullptr; }
  virtual std::vector<SubDomain*> getDownstreamSubDomains() const { return {}; }
  // Switches the mutual advance check of a two-way coupling off (a short circuit of two
  // sub-domains); a defect on any other coupling.
  virtual void switchOffCheck();
  // Lateral couplings: no usable connection was set up, and the coupling does not run.
  virtual bool hasFailedSetUp() const { return false; }
  // Lateral couplings that searched their connections: the file they wrote them to, which the
  // user checks before a run with it; empty for every other coupling.
  virtual std::string getCreatedConnectionsFile() const { return {}; }

  // Each existing entity exchanges at the level, hydraulics first, then bed load, then
  // suspended load. The Domain passes the level of the previous sub-step (0 in the first).
  void exchangeData(int level);
  // Each existing entity begins its series files (CouplingEntity::beginSeries), in the order
  // finalize ends them.
  void beginSeries();
  // After the run: each entity ends its series files and is deleted.
  void finalize();

  bool isTwoWay() const { return twoWayCoupling_; }
  bool printsSeries() const { return printSeries_; }
  int getTimeLevel() const { return timeLevel_; }
  // The level gate of an exchange: open at level 0 (the first sub-step of a global step) and
  // at every level that reaches the coupling's level, when all its sub-domains have advanced.
  bool opensAt(int level) const { return level == 0 || level >= timeLevel_; }
  CouplingEntity* getHydraulicEntity() const { return hydraulicEntity_.get(); }
  CouplingEntity* getBedloadEntity() const { return bedloadEntity_.get(); }
  CouplingEntity* getSuspendedLoadEntity() const { return suspendedLoadEntity_.get(); }

protected:
  // The mutual rule of couplings whose sub-domains wait for each other: whether each of those
  // sub-domains (a missing one says yes) may advance, asked in order within the question; the
  // first no ends it.
  static bool mayAllAdvance(const std::vector<SubDomain*>& regions, double time, double dt,
                            AskedSubDomains& asked);

  std::unique_ptr<CouplingEntity> hydraulicEntity_;
  std::unique_ptr<CouplingEntity> bedloadEntity_;
  std::unique_ptr<CouplingEntity> suspendedLoadEntity_;
  int timeLevel_ = -1;
  bool twoWayCoupling_ = false;
  bool printSeries_ = false;
};

// A coupling of a sub-domain of the run with one that the Domain does not step itself (an
// external or a subsurface sub-domain). The Domain drives it once per global step: the entity
// exchanges at level -1, then the external side advances by getIterExchange() steps for as
// long as canAdvance(external side, time, 1.0) allows.
class ExternalCoupling : public Coupling {
public:
  bool isSequential() const override { return true; }
  virtual SubDomain* getExternalSubDomain() const = 0;
  virtual int getIterExchange() const = 0;
};

}  // namespace Korvella
