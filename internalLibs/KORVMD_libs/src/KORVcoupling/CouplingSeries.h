// The series through which a coupled boundary of any sub-domain kind meets its partner.
//
// OfferedDischarge: the discharges an outflow boundary (or a sediment or lateral outflow)
// offers, one row per completed step of its own sub-domain (record), never negative and, in a
// two-way coupling, averaged over the coupling's average_steps. The partner reads the row at
// its exchange time (valueAt).
//
// makeReceivedLevelSerie: the partner's water level as a two-way coupled outflow receives it, a
// rolling checked series that starts with the row (-1, -1e32): a level far below any bed until
// the partner's first value arrives, so that a step before it neither fails nor throttles. The
// caller puts it on its sub-domain's series list, which evaluates it before every step.
#pragma once

#include "KORVcore/BoundarySerie.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Korvella {

class SubDomain;

// The level a received level series holds before the partner's first value.
constexpr double noReceivedLevel = -1e32;

class OfferedDischarge {
public:
  // kind names the boundary in the message of a read before configuration; the first row lies
  // at time 0 (startsAtZero) or at the sub-domain's initial time. Some kinds average their
  // offer also in a one-way coupling (averagesAlways); some owe what an averaged offer falls
  // short of (or exceeds) to the next ones, so that over time the offers carry the whole
  // outflow (carriesAll).
  OfferedDischarge(std::string kind, bool startsAtZero, bool averagesAlways = false, bool carriesAll = false)
      : kind_(std::move(kind)), startsAtZero_(startsAtZero), twoWay_(averagesAlways), carriesAll_(carriesAll) {}
  // The series of offered discharges, rolling unless all rows are printed at the end.
  void configure(bool twoWay, bool printSeries, int averageSteps);
  // After a step of the own sub-domain (nothing before configuration): the discharge at its
  // current time; in a two-way coupling the mean of it and the most recent rows once more
  // than averageFrom rows exist.
  void record(const SubDomain& own, double discharge, std::size_t averageFrom = 0);
  // The latest rows as record would leave them with the discharge now (none before
  // configuration; with carriesAll a last row (owed, span of the last row)), and how a
  // continued run takes them up.
  SerieTable keptRows(const SubDomain& own, double discharge, std::size_t averageFrom = 0) const;
  void takeUp(const SerieTable& rows);
  // The row at time t (within 1e-5); 0 while there is none; fatal before configuration.
  double valueAt(double time);
  int size() const;
  void print(const std::string& name);
  // Whether the offer is averaged.
  bool isTwoWay() const { return twoWay_; }

private:
  struct Owing {
    double owed = 0.0;  // with carriesAll: the outflow the averaged offers have not carried yet
    double lastSpan = 0.0;  // of the last row
  };
  void recordInto(BoundarySerie& serie, Owing& owing, const SubDomain& own, double discharge,
                  std::size_t averageFrom) const;

  std::string kind_;
  std::unique_ptr<BoundarySerie> serie_;
  bool startsAtZero_;
  bool twoWay_;
  bool carriesAll_;
  unsigned averageSteps_ = 1;
  Owing owing_;
};

std::unique_ptr<BoundarySerie> makeReceivedLevelSerie();

}  // namespace Korvella
