// The points at which a boundary, inner boundary or source of a sub-domain offers values to a
// coupling and takes values from it. The couplings never touch a model's state: they read the
// values of one interface and write them into another, each stamped with a time.
//
// The boundary and source classes of the 1D, 2D, subsurface and external models that take part
// in couplings derive from CouplingInterfaceHydr or CouplingInterfaceSed as a second parent and
// register themselves with their sub-domain under a unique name (SubDomain.h), which also
// gives them that name. Set operations a kind does not need do nothing, get operations answer
// 0.0.
#pragma once

#include "KORVcoupling/KeptSeries.h"

#include <optional>
#include <string>

namespace Korvella {

class GrainMixture;
class SubDomain;

class CouplingInterface {
public:
  virtual ~CouplingInterface() = default;

  const std::string& getInterfaceName() const { return interfaceName_; }
  void setInterfaceName(const std::string& name) { interfaceName_ = name; }

  // After each step of the own sub-domain: appends the offered values at its current time.
  virtual void updateInterface(SubDomain* own) = 0;
  virtual int getNumSerieValues() const = 0;
  // Prints the interface's series to a file named after it (BoundarySerie::printSerie): called
  // once the run has taken up its restarts, the file begins and takes every row as it comes;
  // called again after the run, it ends.
  virtual void printCouplingSerie(const std::string& subDomainName) = 0;
  // Once, by the coupling that found the interface: sets up the series of received values.
  virtual void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                                 SubDomain* own) = 0;
  // What a continued run takes up (KeptSeries.h): the latest rows of the series of what the
  // interface offered and received, as they stand once updateInterface has taken the current
  // state; takeUpSeries puts them back after configureCoupling. A kind that gives none starts
  // its exchange anew in a continued run.
  virtual KeptSeries keptSeries(SubDomain* own) { return {}; }
  virtual void takeUpSeries(const KeptSeries& series) {}

private:
  std::string interfaceName_;
};

// Hydraulic values: up to three offered and three received values per time (a discharge, a
// water-surface elevation and what the kind adds).
class CouplingInterfaceHydr : public CouplingInterface {
public:
  // The largest discharge (value 1, either way) an interface that takes in a discharge can
  // carry, and how it was found, for the check of what an external program sends.
  struct DischargeBound {
    double discharge = 0.0;
    std::string basis;  // e.g. "the critical discharge of its cross section 'CS00' ..."
  };
  // None when the kind takes no discharge or sets no bound.
  virtual std::optional<DischargeBound> carriedDischarge(SubDomain& own) const { return std::nullopt; }

  virtual double getCouplingValue1(double time) { return 0.0; }
  virtual double getCouplingValue2(double time) { return 0.0; }
  virtual double getCouplingValue3(double time) { return 0.0; }
  virtual void setCouplingValue1(double time, double value) {}
  virtual void setCouplingValue2(double time, double value) {}
  virtual void setCouplingValue3(double time, double value) {}
  // Whether the interface sits at the downstream end of its reach.
  virtual bool isAtDownstreamEnd() const { return true; }
};

// Bed-load and suspended-load values: a total load and its fractions per grain class of the own
// sub-domain.
class CouplingInterfaceSed : public CouplingInterface {
public:
  virtual void getSedimentValues(double time, double* total, GrainMixture* fractions) = 0;
  virtual void setSedimentValues(double time, double total, GrainMixture* fractions) = 0;
};

}  // namespace Korvella
