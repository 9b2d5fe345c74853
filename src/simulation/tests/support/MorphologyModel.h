// Test-only morphological models: a HydraulicModel (HydraulicModel.h) with a movable bed of 1 to
// 10 grain classes, as the setup would write it. On top of the hydraulic runfile come the bed
// material of every cell (active layer, sublayers and their fractions, in the fraction groups of
// the class count), the bed-load edge sets as the setup selects them (interior edges, walls, the
// edges of the sides given a bed-load boundary condition) and the sediment parameters.
//
//   MorphologyModel model(40, 2, 5.0, {0.002});
//   model.hydraulics().setBed(...);
//   model.addBoundary(Side::West, model::morphology::Sedimentograph, -1, {Qs, 1.0, Qs / width});
//   model.planBedload();
//   writeRunfile(path, model.spec(model.command()));
//
// With setFixedBed, planGravitationalTransport, addBedSource, addMassMovement and setVegetation
// the model gets the fixed beds, bank collapse, sources, mass movements and vegetation of the
// morphology, each with its sets, data and kernels.
//
// Parameters not set: MorphStart 0, porosity 0.4, Meyer-Peter and Müller (8, exponent 1.5,
// constant critical value 0.047), the upwind scheme (factor 0.7), a constant active layer of
// 0.1 m, sublayers of at most 1 m; every cell starts with equal fractions in every layer, its
// sublayer 0 bottom 0.5 m and its floor 1 m below the bed.
#pragma once

#include "HydraulicModel.h"

#include <array>
#include <string>
#include <vector>

namespace simulation::testing {

class MorphologyModel {
public:
  MorphologyModel(int nx, int ny, double dx, std::vector<double> diameters);

  HydraulicModel& hydraulics() { return hydraulics_; }
  const HydraulicModel& hydraulics() const { return hydraulics_; }
  int classes() const { return static_cast<int>(diameters_.size()); }

  // The same fractions in the active layer and both sublayers of every cell.
  void setFractions(const std::vector<double>& fractions);
  // A bed-load boundary condition on every edge of one side: type code (model::morphology),
  // direction and the values of its data record. Returns the record (EdgeData row).
  int addBoundary(Side side, int type, int direction, std::vector<double> values);
  // The initialisation once, then Shields stresses, capacity, internal, wall and (with
  // boundaries) boundary fluxes every step, besides the hydraulic core.
  void planBedload();

  // Limits and extras of the bed; each plans its kernels every step and adds its block to the
  // command text. Fixed beds at the given levels (CellsFix) with the correction's accuracy and
  // passes; the bed-load correction is planned when the bed load is.
  void setFixedBed(const std::vector<int>& cells, const std::vector<double>& levels, double accuracy,
                   int maxIterations);
  // Gravitational transport at critical angles in degrees; its fixed-bed correction with fixed beds.
  void planGravitationalTransport(double dryAngle, double wetAngle, double minBedChange, double maxBedRate);
  // A morphological source over cells of the fixed bed: its sink type and its record's rate of
  // bed rise (m/s) with the grain fractions. Returns the record (CellData row).
  int addBedSource(const std::vector<int>& cells, int sinkType, double rate, const std::vector<double>& fractions);
  // Mass movement: the cells' beds are held at the levels.
  void addMassMovement(const std::vector<int>& cells, const std::vector<double>& levels);
  // Vegetation: VegState of every cell (3 values each) and the vegetation parameters.
  void setVegetation(std::vector<double> states, double vegStrickler, double uprootingFactor, double burialFactor,
                     double heightFactor, double heightExponent);

  // A command text whose aggregates hold the planned kernels: hydraulics with Manning friction
  // and boundaries, node strings, and the morphology with the model's grain classes.
  std::string command() const;
  RunfileSpec spec(const std::string& commandText) const;

private:
  HydraulicModel hydraulics_;
  std::vector<double> diameters_;
  std::vector<double> fractions_;
  std::vector<int> boundaryEdges_, boundaryRecords_;
  std::vector<std::array<int, 2>> boundaryTypes_;
  std::vector<int> fixedCells_;
  std::vector<double> fixedLevels_;
  bool gravitational_ = false, vegetation_ = false;
  std::vector<int> sourceCells_, sourceRecords_, sinkTypes_;
  std::vector<int> massCells_;
  std::vector<double> massLevels_;
};

// A channel of slope S and Manning n fed with Q from "uniform_in" and drained by "uniform_out",
// 5 m cells, starting at about the normal depth; walls for the bed load unless a boundary is added.
struct Channel {
  double S, n, Q, width;
  MorphologyModel model;

  Channel(int nx, int ny, double S, double n, double Q, std::vector<double> diameters);
  double normalDepth() const;
};

// The bed volume above 0 of the model's cells (all of one area).
double bedVolume(const MorphologyModel& model, const std::vector<double>& bed);

// Values per cell of the fraction groups of `classes` classes with the same values in every
// cell: one array per group (empty for the groups the count does not use).
std::array<std::vector<double>, 4> groupedCellValues(int cells, const std::vector<double>& perClass, int width = 1);

}  // namespace simulation::testing
