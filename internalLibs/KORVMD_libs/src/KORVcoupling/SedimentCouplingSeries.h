// The series through which the coupled sediment inflows and outflows of the river chain and the
// plane meet their partner.
//
//   ReceivedSedimentSeries      what a coupled inflow receives (the chain's bed-load inlet and
//                               source and its suspended-load inlet and source, the plane's
//                               bed-load inlet and source): the received totals on its
//                               sub-domain's series list, which evaluates them before every
//                               step (a plain series in a two-way coupling, interpolated; the
//                               mean over each step in a one-way one; a row whose time is not
//                               after the last one is dropped), and the received class
//                               fractions as a mixture of the own grain classes
//   ReceivingSedimentInterface  the coupling interface of such an inflow: takes values, offers
//                               none; each inflow decides how it is configured
//   OfferedSediment             what a coupled bed-load outflow offers: one row of its total
//                               [m3/s] per completed step of its own sub-domain (OfferedDischarge;
//                               a second update at the same time adds nothing) and the class
//                               fractions of that total (0 while it is not positive)
//
// Each keeps, for a continued run (KeptSeries.h), its latest rows and its class fractions (a
// second series of rows (k, fraction of class k)).
//
// Only as many received fractions are copied as the own sub-domain has grain classes. A bed
// load is never negative: a receiving interface that says so refuses a total or fraction that is
// negative or not a finite number, an error naming the interface (the partner may be a program
// of its own). A suspended-load inlet takes what its partner's scheme gives.
#pragma once

#include "KORVcore/GrainMixture.h"
#include "KORVcoupling/CouplingInterface.h"
#include "KORVcoupling/CouplingSeries.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Korvella {

class BoundarySerie;
class SeriesList;

class ReceivedSedimentSeries {
public:
  // The mixture holds numClasses fractions of 0 until the first values arrive.
  ReceivedSedimentSeries(SeriesList& series, std::size_t numClasses, const ISedParameters* parameters = nullptr)
      : series_(series), mixture_(parameters, std::vector<double>(numClasses, 0.0)) {}
  // Whether the series keeps its rows for printing is decided when it is made (bed load), or
  // again at every configuration (suspended load).
  enum class Rolling { DecidedOnce, DecidedEachTime };
  // Once: a plain series for a two-way coupling, else the mean over each step; rolling unless
  // it is to be printed.
  void configure(bool twoWay, bool printSeries, Rolling rolling = Rolling::DecidedOnce);
  // The first received row is preceded by one of the same total at this time when that lies
  // before it.
  void seedAt(double time) { seedTime_ = time; }
  // Appends (time, total) without the increasing-time check; copies the fractions (at most
  // one per class). Fatal before the coupling configured the series.
  void receive(double time, double total, const GrainMixture* fractions);
  bool isConfigured() const { return serie_ != nullptr; }
  BoundarySerie* getSerie() const { return serie_; }
  const GrainMixture& getMixture() const { return mixture_; }
  int getNumValues() const;
  void print(const std::string& name) const;
  // The latest received rows and the fractions; none before configuration.
  KeptSeries kept() const;
  void takeUp(const KeptSeries& series);

private:
  SeriesList& series_;
  BoundarySerie* serie_ = nullptr;  // on the sub-domain's list
  GrainMixture mixture_;
  std::optional<double> seedTime_;
};

class ReceivingSedimentInterface : public CouplingInterfaceSed {
public:
  // Any: a suspended load, which a scheme may bring below 0; NotNegative: a bed load.
  enum class Values { Any, NotNegative };
  ReceivingSedimentInterface(SeriesList& series, std::size_t numClasses, const ISedParameters* parameters = nullptr,
                             Values values = Values::Any)
      : received_(series, numClasses, parameters), values_(values) {}
  void updateInterface(SubDomain*) override {}
  int getNumSerieValues() const override { return received_.getNumValues(); }
  // The received series under the interface's name.
  void printCouplingSerie(const std::string&) override { received_.print(getInterfaceName()); }
  void getSedimentValues(double, double*, GrainMixture*) override {}
  void setSedimentValues(double time, double total, GrainMixture* fractions) override;
  KeptSeries keptSeries(SubDomain*) override { return received_.kept(); }
  void takeUpSeries(const KeptSeries& series) override { received_.takeUp(series); }

protected:
  ReceivedSedimentSeries received_;

private:
  Values values_;
};

class OfferedSediment {
public:
  // kind names the boundary in the message of a read before configuration.
  OfferedSediment(std::string kind, std::size_t numClasses, const ISedParameters* parameters = nullptr)
      : offered_(std::move(kind), false), fractions_(parameters, std::vector<double>(numClasses, 0.0)) {}
  // The series of offered totals, rolling unless all rows are printed at the end; in a two-way
  // coupling averaged over averageSteps rows.
  void configure(bool twoWay, bool printSeries, int averageSteps) { offered_.configure(twoWay, printSeries, averageSteps); }
  // After a step of the own sub-domain (nothing before configuration): the total at its current
  // time (the first row at its initial time) and the fractions classRates / total.
  void record(const SubDomain& own, double total, const std::vector<double>& classRates);
  // The total of the row at time (0 while there is none; fatal before configuration) and the
  // fractions of the last record.
  void offer(double time, double* total, GrainMixture* fractions);
  int size() const { return offered_.size(); }
  void print(const std::string& name) { offered_.print(name); }
  // The latest rows and fractions as record would leave them with the rates now (none before
  // configuration), and how a continued run takes them up.
  KeptSeries kept(const SubDomain& own, double total, const std::vector<double>& classRates) const;
  void takeUp(const KeptSeries& series);

private:
  OfferedDischarge offered_;
  GrainMixture fractions_;
  double lastRecorded_ = -1e300;  // time of the last record
};

}  // namespace Korvella
