// ReceivedSedimentSeries: what every coupled sediment inflow of a river chain receives from
// its partner (the coupled bed-load inlet, the coupled bed-load and suspended-load sources,
// the coupled suspended-load inlet): the series of received totals [m3/s], on the chain's list
// of series so that it is evaluated each step, and the received class fractions as a mixture.
// ReceivingSedimentInterface is the coupling interface (Korvella::CouplingInterfaceSed) of such
// an inflow: it takes values and offers none; each inflow decides how it is configured.
#pragma once

#include "KORVcore/GrainMixture.h"
#include "KORVcoupling/CouplingInterface.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Korvella {
class BoundarySerie;
}  // namespace Korvella

namespace Korvella {
class SeriesList;
}

namespace KorvChain {

using SeriesList = Korvella::SeriesList;

class ReceivedSedimentSeries {
public:
  // The mixture holds numClasses fractions of 0 until the first values arrive.
  ReceivedSedimentSeries(SeriesList& series, std::size_t numClasses,
                         const Korvella::ISedParameters* parameters = nullptr)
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
  void receive(double time, double total, const Korvella::GrainMixture* fractions);
  bool isConfigured() const { return serie_ != nullptr; }
  Korvella::BoundarySerie* getSerie() const { return serie_; }
  const Korvella::GrainMixture& getMixture() const { return mixture_; }
  int getNumValues() const;
  void print(const std::string& name) const;

private:
  SeriesList& series_;
  Korvella::BoundarySerie* serie_ = nullptr;  // on the chain's list
  Korvella::GrainMixture mixture_;
  std::optional<double> seedTime_;
};

class ReceivingSedimentInterface : public Korvella::CouplingInterfaceSed {
public:
  ReceivingSedimentInterface(SeriesList& series, std::size_t numClasses,
                             const Korvella::ISedParameters* parameters = nullptr)
      : received_(series, numClasses, parameters) {}
  void updateInterface(Korvella::SubDomain*) override {}
  int getNumSerieValues() const override { return received_.getNumValues(); }
  // The received series under the interface's name.
  void printCouplingSerie(const std::string&) override { received_.print(getInterfaceName()); }
  void getSedimentValues(double, double*, Korvella::GrainMixture*) override {}
  void setSedimentValues(double time, double total, Korvella::GrainMixture* fractions) override {
    received_.receive(time, total, fractions);
  }

protected:
  ReceivedSedimentSeries received_;
};

}  // namespace KorvChain
