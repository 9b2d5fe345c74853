// External sources of a plane sub-domain: water added or withdrawn over a set of cells
// (EXTERNAL_SOURCE "source_discharge"), a discharge from a time series spread per area.
//
// ExternalSource holds the series, the cells (an element string the source owns and the grid
// lists) and the area of the current step. ExternalSourceHydr gives each of its cells a
// Discharge source (the fourth of the cell's sources): an inflow is spread over all cells, an
// extraction over the wet ones (depth above h_min) only, and takes from a cell at most
// `fraction` (2/3) of the water it holds when the step asks for more. The rates handed out add
// up to a balance total, kept by each cell's Discharge (the cells run on several threads) and
// summed in the cells' order when asked for.
// ExternalSourceHydrCoupling takes its discharge from a coupling partner and offers it the mean
// water level of its cells, or no value (-1e32) while none of them is wet; a COUPLING block's
// source takes at most 2/3 of a cell's water in a step, a lateral coupling's at most half.
#pragma once

#include "KORVcoupling/CouplingInterface.h"
#include "KORVplane/hydraulics/KPSource.h"

#include <memory>
#include <vector>

namespace Korvella {
class BoundarySerie;
class SeriesList;
}  // namespace Korvella

namespace KorvPlane {

class ElementString;
class ExternalSource;
class ExternalSourceHydr;
class Grid;

class ExternalSource {
public:
  ExternalSource(double hMin, Korvella::BoundarySerie* serie);
  virtual ~ExternalSource();

  // The series' current value; 0 without a series.
  virtual double getCurrentValue() const;
  virtual double getActiveArea() const { return area_; }
  // The area of the step; once per step on one thread before the cells are updated.
  virtual void prepareStep() = 0;

  const ElementString& getElementString() const { return *elementString_; }
  void setSerie(Korvella::BoundarySerie* serie) { serie_ = serie; }
  Korvella::BoundarySerie* getSerie() const { return serie_; }

protected:
  // The element string "no_name" of the cells, listed in the grid.
  void createElementString(Grid& grid, const std::vector<int>& elementNumbers);

  Korvella::BoundarySerie* serie_;  // the sub-domain's, may be absent
  double hMin_;
  std::unique_ptr<ElementString> elementString_;
  double area_ = -1.0;
};

// The depth rate a hydraulic external source gives one cell.
class Discharge : public Source {
public:
  explicit Discharge(ExternalSourceHydr* source) : externalSource_(source) {}
  // The rate [m/s] of the hydraulic step, for the cell's depth and water volume at its start
  // (outX and outY are not used).
  double computeSource(Element& element, double hMin, double dt, double& outX, double& outY) override;
  // The rate [m/s] for the cell's depth and water as a step stands: an extraction takes
  // nothing from a cell at or below hMin, and at most the source's share of heldVolume; booked
  // into the balance unless book is false.
  double computeRate(const Element& element, double hMin, double dt, double depth, double heldVolume, bool book = true);
  // The rate [m/s] the source's current value gives a cell of that depth before that share
  // bounds it; nothing is booked.
  double plannedRate(double hMin, double depth) const;
  // The rates this cell was given so far.
  double getBalanceTotal() const { return balanceTotal_; }

private:
  ExternalSourceHydr* externalSource_;
  double balanceTotal_ = 0.0;
};

class ExternalSourceHydr : public ExternalSource {
public:
  ExternalSourceHydr(Grid& grid, const std::vector<int>& elementNumbers, double hMin, Korvella::BoundarySerie* serie,
                     double fraction);
  ~ExternalSourceHydr() override;

  void prepareStep() override;
  // The discharge q [m3/s] of a cell holding the volume V, limited for an extraction to
  // fraction V / dt when the step would take more than V.
  double limitToAvailableWater(double q, double dt, double volume) const;
  // The rates handed out to the cells so far.
  double getBalanceTotal() const;

private:
  double fraction_;
  std::vector<std::unique_ptr<Discharge>> discharges_;
};

class ExternalSourceHydrCoupling : public ExternalSourceHydr, public Korvella::CouplingInterfaceHydr {
public:
  // series: the sub-domain's list, which evaluates the received discharge every step; fraction:
  // of a cell's water that an extraction takes at most in a step.
  ExternalSourceHydrCoupling(Grid& grid, const std::vector<int>& elementNumbers, double hMin,
                             Korvella::SeriesList& series, double fraction);

  void updateInterface(Korvella::SubDomain*) override {}
  int getNumSerieValues() const override;
  void printCouplingSerie(const std::string& partner) override;
  // The received discharge series (a new one on every call).
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps, Korvella::SubDomain* own) override;
  // The mean start-of-step water level of its cells; -1e32 (no value) when none is wet.
  double getCouplingValue1(double time) override;
  void setCouplingValue1(double time, double value) override;
  // For a continued run: the received discharges.
  Korvella::KeptSeries keptSeries(Korvella::SubDomain*) override;
  void takeUpSeries(const Korvella::KeptSeries& series) override;

private:
  Korvella::SeriesList* series_;
};

}  // namespace KorvPlane
