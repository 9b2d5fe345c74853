// OutputElementData: the value of an element quantity of the output catalogue
// (Korvella::OutputAllBaseInfo::elementValueNames) on one cell, its column labels and its number
// of components; owned by every output that reports cell values.
//
// Of the hydraulics: depth, velocity (x, y), wse, z_element, friction (the Chezy factor of the
// cell's law at its depth), tau (rho |v|^2 / cf^2), abs_velocity, specific_discharge, momentum
// (x, y) and abs_momentum. Of the suspended load: concentration (of the cell's suspended volume
// in its water), susp_load (that times the water volume), susp_net_deposition_rate (what settles
// minus what is picked up over the cell's area [m3/s]), susp_grain_conc (per suspended class),
// susp_total_pickup, susp_total_deposition [m/s] and their values per class susp_grain_pickup,
// susp_grain_deposition. Of the bed load: theta_critical (the critical Shields value its last
// step used, of the first grain class) and of its curvature deviation the bend radius
// radius_curvature and its magnitude radius_curvature_abs (1e15 on a cell without one). Of the
// subsurface below: saturation and pore_pressure. Of the vegetation: water_table, biomass and
// carrying_cap (0 on a region without it). Of the records the step fills for the outputs
// (Element::attachMonitoring): external_source_discharge [m3/s], and with the balance terms the
// sources source_bed, source_friction, source_wall_friction, source_internal_friction (x, y)
// and the flux sums balance_discharge_fluxes and balance_momentum_fluxes (x, y).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace KorvPlane {

class Element;
class Grid;

class OutputElementData {
public:
  // The positions of the catalogue's element quantities.
  enum Type : std::size_t {
    depth = 0,
    velocity = 1,
    wse = 2,
    z_element = 3,
    concentration = 4,
    suspended_ld = 5,
    susp_depo_rate = 6,
    friction = 7,
    tau = 8,
    abs_velocity = 9,
    susp_grain_conc = 10,
    theta_critical = 11,
    specific_discharge = 12,
    susp_total_pickup = 13,
    susp_total_deposition = 14,
    susp_grain_pickup = 15,
    susp_grain_deposition = 16,
    saturation = 17,
    pore_pressure = 18,
    external_source_discharge = 19,
    radius_curvature = 20,
    radius_curvature_abs = 21,
    momentum = 22,
    abs_momentum = 23,
    water_table = 24,
    biomass = 25,
    carrying_cap = 26,
    source_bed = 27,
    source_friction = 28,
    source_wall_friction = 29,
    source_internal_friction = 30,
    balance_discharge_fluxes = 31,
    balance_momentum_fluxes = 32,
  };

  // grid: the cells whose first one tells the number of suspended classes; none gives 1.
  OutputElementData(const Grid* grid, bool withBalanceTerms) : grid_(grid), withBalanceTerms_(withBalanceTerms) {}

  std::vector<std::string> getValueNames() const;
  // A quantity whose state the cell lacks (the suspended load, the bed load, the subsurface,
  // the records of Element::attachMonitoring) is an error naming it and what it needs.
  static void require(std::size_t valueIdx, const Element& cell);
  double getValue(const Element& element, std::size_t valueIdx, std::size_t component) const;
  std::string getValueLabel(std::size_t valueIdx, std::size_t component) const;
  std::size_t getNumComponents(std::size_t valueIdx) const;
  // The catalogue name (a vector's files are named by it).
  std::string getValueName(std::size_t valueIdx) const;
  static bool isVectorValue(std::size_t valueIdx);
  // Whether the quantity is a rate the step moves water, sediment or momentum by over its whole
  // length (OutputCommon::isStepRate): the suspended load's exchange, pickup and deposition
  // rates, the external sources' discharge, the momentum sources and the flux sums of the balance
  // record. Its integral is each step's value times the step's length.
  static bool isStepRate(std::size_t valueIdx);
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
  const Grid* grid_;
  bool withBalanceTerms_;
};

// Whether the requested values ask for a source term or a balance of the monitoring record
// ("source_bed", "max[balance_discharge_fluxes]", ...).
bool hasSourceTermOutput(const std::vector<std::string>& values);

}  // namespace KorvPlane
