// Lateral sources of a river chain's suspended load or pollutant (SUSPENDED_LOAD > SOURCE >
// EXTERNAL_SOURCE): a series of solid volume rate [m3/s] (negative: removal) shared among the
// grain classes by a mixture, at one cross section. The coupled form takes the rate and the
// mixture from a partner sub-domain. The calculus asks an element's source for the rate of
// every class each step.
//
// ReceivedSedimentSeries is what the coupled inlet and the coupled source share: the series of
// received totals (on the chain's list of series, so that it is evaluated each step) and the
// received class fractions.
#pragma once

#include "KORVcoupling/CouplingInterface.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Korvella {
class BoundarySerie;
class GrainMixture;
}  // namespace Korvella

namespace KorvChain {

class SeriesList;

class ReceivedSedimentSeries {
public:
  ReceivedSedimentSeries(SeriesList& series, std::size_t numClasses)
      : series_(series), numClasses_(numClasses) {}
  // Once: a plain series for a two-way coupling, else the mean over each step; rolling unless
  // it is to be printed. The fractions start at 0.
  void configure(bool twoWay, bool printSeries);
  // Appends (time, total) without the increasing-time check; copies the fractions.
  void receive(double time, double total, const Korvella::GrainMixture* fractions);
  bool isConfigured() const { return serie_ != nullptr; }
  Korvella::BoundarySerie* getSerie() const { return serie_; }
  const std::vector<double>& getFractions() const { return fractions_; }
  int getNumValues() const;
  void print(const std::string& name) const;

private:
  SeriesList& series_;
  std::size_t numClasses_;
  Korvella::BoundarySerie* serie_ = nullptr;  // on the chain's list
  std::vector<double> fractions_;
};

class SuspensionSource {
public:
  // serie: the rate, on the chain's list; fractions: the mixture.
  SuspensionSource(Korvella::BoundarySerie* serie, std::vector<double> fractions)
      : serie_(serie), fractions_(std::move(fractions)) {}
  virtual ~SuspensionSource() = default;
  // The rate of class k [m3/s] at the series' current value.
  virtual double getSource(std::size_t k) const;

private:
  Korvella::BoundarySerie* serie_;
  std::vector<double> fractions_;
};

class SuspensionSourceCoupling : public SuspensionSource, public Korvella::CouplingInterfaceSed {
public:
  SuspensionSourceCoupling(SeriesList& series, std::size_t numClasses);
  double getSource(std::size_t k) const override;
  void updateInterface(Korvella::SubDomain*) override {}
  int getNumSerieValues() const override { return received_.getNumValues(); }
  void printCouplingSerie(const std::string&) override;
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         Korvella::SubDomain* own) override;
  void getSedimentValues(double, double*, Korvella::GrainMixture*) override {}
  void setSedimentValues(double time, double total, Korvella::GrainMixture* fractions) override;

private:
  ReceivedSedimentSeries received_;
};

}  // namespace KorvChain
