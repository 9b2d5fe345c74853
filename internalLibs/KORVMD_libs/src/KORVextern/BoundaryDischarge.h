// The boundaries of an external sub-domain. BoundaryDischarge (type "discharge") is the
// hydraulic coupling interface of the discharges the external program sends for it: after each
// receive of its sub-domain it takes its packets (one value each) into a series, from which it
// offers value 1 at a time (linear between the received times); values offered to it are
// dropped.
#pragma once

#include "KORVcoupling/CouplingInterface.h"

#include "KORVcore/BoundarySerie.h"

#include <memory>
#include <string>

namespace KorvExtern {

class Boundary {
public:
  explicit Boundary(std::string name) : name_(std::move(name)) {}
  virtual ~Boundary() = default;
  const std::string& getName() const { return name_; }

private:
  std::string name_;
};

class BoundaryDischarge : public Boundary, public Korvella::CouplingInterfaceHydr {
public:
  explicit BoundaryDischarge(const std::string& name) : Boundary(name) {}

  // Takes the packets of the boundary from its sub-domain (an external sub-domain; a defect
  // otherwise), in ascending time; a packet of more than one value, and one whose time does
  // not come after the boundary's newest, is an error naming region, boundary and time.
  void updateInterface(Korvella::SubDomain* own) override;
  int getNumSerieValues() const override;
  void printCouplingSerie(const std::string& subDomainName) override;
  // The series of received discharges: times increasing, rolling unless printed.
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
  // 0 before any packet; a time after the newest received is an error.
  double getCouplingValue1(double time) override;

private:
  std::unique_ptr<Korvella::BoundarySerie> serie_;
};

}  // namespace KorvExtern
