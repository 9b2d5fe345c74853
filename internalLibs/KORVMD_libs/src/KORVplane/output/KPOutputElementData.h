// OutputElementData: the value of an element quantity of the output catalogue
// (Korvella::OutputAllBaseInfo::elementValueNames) on one cell, its column labels and its number
// of components; owned by every output that reports cell values.
//
// The quantities of the hydraulics are offered: depth, velocity (x, y), wse, z_element, friction
// (the Chezy factor of the cell's law at its depth), tau (rho |v|^2 / cf^2), abs_velocity,
// specific_discharge, momentum (x, y) and abs_momentum; of the vegetation water_table, biomass and
// carrying_cap (0 on a region without it); of the bed load's curvature deviation the bend radius
// radius_curvature and its magnitude radius_curvature_abs (1e15 on a cell without one). The
// quantities of modules this model does not run yet (suspended load, the rest of the bed load,
// subsurface, sources and the balance terms) are refused where an output is set up
// (isAvailable).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace KorvPlane {

class Element;

class OutputElementData {
public:
  // The positions of the catalogue's element quantities.
  enum Type : std::size_t {
    depth = 0,
    velocity = 1,
    wse = 2,
    z_element = 3,
    friction = 7,
    tau = 8,
    abs_velocity = 9,
    specific_discharge = 12,
    radius_curvature = 20,
    radius_curvature_abs = 21,
    momentum = 22,
    abs_momentum = 23,
    water_table = 24,
    biomass = 25,
    carrying_cap = 26,
  };

  explicit OutputElementData(bool withBalanceTerms) : withBalanceTerms_(withBalanceTerms) {}

  std::vector<std::string> getValueNames() const;
  // Whether this build can give the quantity.
  static bool isAvailable(std::size_t valueIdx);
  double getValue(const Element& element, std::size_t valueIdx, std::size_t component) const;
  std::string getValueLabel(std::size_t valueIdx, std::size_t component) const;
  std::size_t getNumComponents(std::size_t valueIdx) const;
  // The catalogue name (a vector's files are named by it).
  std::string getValueName(std::size_t valueIdx) const;
  static bool isVectorValue(std::size_t valueIdx);
  // rho (u^2 + v^2) / cf^2; cf 0 is an error.
  static double computeTau(double cf, double u, double v);

  // Averaging to the nodes, weighted by area shares: what an element with value `value`, weight
  // `weight` and centre elevation `centreZ` adds at one of its nodes. For wse an element no
  // deeper than the minimum depth (+ 1e-15) counts as dry: it adds nothing and takes its weight
  // from the node's weight sum.
  static double addNodeContribution(std::size_t valueIdx, double value, double weight, double& nodeWeight,
                                    double centreZ, double minWaterDepth);
  // After the division by the weight sums: a depth up to the minimum depth (+ 1e-15) becomes 0;
  // a wse below the node's elevation, or at a node without weight, becomes that elevation.
  static void finishNodeValues(std::size_t valueIdx, std::vector<double>& nodeValues,
                               const std::vector<double>& nodeWeights, const std::vector<double>& nodeElevations,
                               double minWaterDepth);

private:
  bool withBalanceTerms_;
};

// Whether the requested values ask for a source term or a balance of the monitoring record
// ("source_bed", "max[balance_discharge_fluxes]", ...).
bool hasSourceTermOutput(const std::vector<std::string>& values);

}  // namespace KorvPlane
