// ExternalSourceSusp: suspended material of one mixture added to a list of cells
// (SUSPENDED_LOAD > SOURCE > EXTERNAL_SOURCE "suspended_discharge"), at the rate q [m3/s] of a
// time series, shared among the cells by area: cell e gains (A_e / A) q f_k dt_s of class k, A the
// area of all its cells while q is not negative (a negative q switches the source off for the
// step). Each cell gets a SourceSlkSusp, its share, which the cell update asks; a cell of two
// sources is an error naming its mesh number (where the settings let a run go on after errors,
// the cell stays with its first source).
//
// After each suspension step the balance reads what the source added, in total and per grain
// class (getTotal, getValue).
#pragma once

#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/sediment/KPSedimentBoundary.h"
#include "KORVplane/sources/KPExternalSource.h"

#include <cstddef>
#include <vector>

namespace Korvella {
class GrainMixture;
}

namespace KorvPlane {

class Element;

class ExternalSourceSusp : public ExternalSource, public BalanceValuesInterface {
public:
  // serie and mixture are the caller's; grainClasses sizes the balance's class values.
  ExternalSourceSusp(Grid& grid, const std::vector<int>& elementNumbers, double hMin, Korvella::BoundarySerie& serie,
                     const Korvella::GrainMixture& mixture, std::size_t grainClasses);

  // The area of the step (updateArea); one thread, before the suspension step.
  void prepareStep() override;
  // What the cells took in the step of dt, from their source rates.
  void updateBalance(double dt);
  double getValue(std::size_t classIndex) const override { return classValues_.at(classIndex); }
  double getTotal() const override { return balanceTotal_; }

  // The rate of class i [m3/s] that the source gives the cell.
  double rateOf(std::size_t i, const Element& cell) const;

private:
  const Korvella::GrainMixture& mixture_;
  std::vector<Element*> cells_;  // those whose share is this source's
  std::vector<double> classValues_;
  double balanceTotal_ = 0.0;
};

// A cell's share of its external source.
class SourceSlkSusp {
public:
  explicit SourceSlkSusp(const ExternalSourceSusp& source) : source_(source) {}
  double compute(std::size_t i, const Element& cell) const { return source_.rateOf(i, cell); }

private:
  const ExternalSourceSusp& source_;
};

}  // namespace KorvPlane
