// The suspended-load boundaries of a plane region (SUSPENDED_LOAD > BOUNDARY) and the fluxes of
// boundary edges.
//
// A SuspensionBnd holds, for every edge of its boundary edge string, a flux for flow across the
// edge and a wall, and before every suspension step installs the one that fits the edge's
// discharge Q (positive out of the domain) as the edge's flux:
//
//   SuspensionOut ("out_down")              AdvecDiffOutDown for Q > 0 (with "mdpm" the parcel
//                                           flux Guinot2Old, KPGuinot2.h), else the wall
//   ConcentrationHydrograph                 AdvectionDiffusionInlet for Q != 0, else the wall:
//   ("suspension_discharge")                the series' concentration c_b split by the mixture,
//                                           Q dt c_b f_i for an inflow, nothing for an outflow
//
// AdvecDiffOutDown lets the cell's suspension leave with the water: Q dt Vs_i / (Vs + V); a cell
// with neither water nor suspension lets nothing out. AdvecDiffWall carries nothing.
// After the step the boundary's volume (getTotal, negative for an inflow) is the sum of its
// edges' advective volumes, and its value of a grain class that class's sum (0 for the classes
// beyond the suspended ones). A string that is missing or has an inner edge is an error naming it.
#pragma once

#include "KORVplane/sediment/KPSedimentBoundary.h"
#include "KORVplane/suspension/KPAdvectionDiffusionFlux.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvella {
class BoundarySerie;
class GrainMixture;
}  // namespace Korvella

namespace KorvPlane {

class EdgeString;
class Grid;

class AdvectionDiffusionBoundary : public AdvectionDiffusionFlux {
public:
  using AdvectionDiffusionFlux::AdvectionDiffusionFlux;

  bool isBoundary() const override { return true; }
  // The left cell's old class concentrations.
  void initCoben(Edge& edge) override;
  virtual double getBoundaryConcentration() const { return 0.0; }
};

class AdvecDiffWall : public AdvectionDiffusionBoundary {
public:
  using AdvectionDiffusionBoundary::AdvectionDiffusionBoundary;

  void computeFlux(Edge& edge) override;
  bool isWall() const override { return true; }
};

class AdvecDiffOutDown : public AdvectionDiffusionBoundary {
public:
  using AdvectionDiffusionBoundary::AdvectionDiffusionBoundary;

  void computeFlux(Edge& edge) override;
};

class ConcentrationHydrograph;

class AdvectionDiffusionInlet : public AdvectionDiffusionBoundary {
public:
  AdvectionDiffusionInlet(const ConcentrationHydrograph& owner, const AdvecDiffCalc& calculus)
      : AdvectionDiffusionBoundary(calculus), owner_(owner) {}

  void computeFlux(Edge& edge) override;
  // The mixture's share of the series' concentration per class.
  void initCoben(Edge& edge) override;
  void refreshCoben(Edge& edge) override;
  double getBoundaryConcentration() const override;

private:
  // Fraction i of the owner's mixture.
  double fraction(std::size_t i) const;

  const ConcentrationHydrograph& owner_;
};

class SuspensionBnd : public BalanceValuesInterface {
public:
  SuspensionBnd(const std::string& name, Grid& grid, const AdvecDiffCalc& calculus);

  double getValue(std::size_t classIndex) const override { return classValues_.at(classIndex); }
  double getTotal() const override { return stepVolume_; }
  // Installs the fitting flux on every edge; one thread, before the suspension step.
  virtual void prepareStep() = 0;
  virtual bool isInflowBoundary() const { return false; }
  // The suspended volume that crossed the boundary in the step, from the installed fluxes.
  void computeStepVolume();

protected:
  // The fluxes of one edge: across it and the wall.
  struct EdgeFluxes {
    std::unique_ptr<AdvectionDiffusionFlux> open;
    std::unique_ptr<AdvectionDiffusionFlux> wall;
  };
  // Installs the open or the wall flux on edge i.
  void install(std::size_t i, bool open);

  EdgeString* edgeString_ = nullptr;  // the grid's
  std::vector<EdgeFluxes> edgeFluxes_;
  const AdvecDiffCalc& calculus_;
  double stepVolume_ = 0.0;
  std::vector<double> classValues_;  // per grain class
};

class SuspensionOut : public SuspensionBnd {
public:
  SuspensionOut(const std::string& name, Grid& grid, const AdvecDiffCalc& calculus);
  void prepareStep() override;
};

class ConcentrationHydrograph : public SuspensionBnd {
public:
  // serie: time against concentration; both the series and the mixture are the caller's.
  ConcentrationHydrograph(const std::string& name, Grid& grid, const Korvella::BoundarySerie& serie,
                          const Korvella::GrainMixture& mixture, const AdvecDiffCalc& calculus);
  void prepareStep() override;
  bool isInflowBoundary() const override { return true; }
  // The series' value of the step.
  double getConcentration() const;
  const Korvella::GrainMixture& getMixture() const { return mixture_; }

private:
  const Korvella::BoundarySerie& serie_;
  const Korvella::GrainMixture& mixture_;
};

}  // namespace KorvPlane
